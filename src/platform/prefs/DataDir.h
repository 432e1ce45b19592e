#pragma once
// Where the game keeps what it saves, unless --data-dir names another place.

#include <string>

namespace sl {

inline constexpr const char* kPrefsFileName = "prefs.sqlite";

// $XDG_DATA_HOME/stopline, or $HOME/.local/share/stopline when XDG_DATA_HOME is unset, empty or
// relative (the XDG rules say a relative value is to be ignored).
std::string defaultDataDir();

// The preferences database inside a data directory.
std::string prefsFilePath(const std::string& dataDir);

}  // namespace sl
