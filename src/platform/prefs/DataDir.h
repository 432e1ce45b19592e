#pragma once
// Where the game keeps what it saves, unless --data-dir names another place.

#include <string>

namespace sl {

inline constexpr const char* kPrefsFileName = "prefs.sqlite";
// The debug log of the latest runs; the one before it is kept as "stopline.log.1".
inline constexpr const char* kLogFileName = "stopline.log";

// $XDG_DATA_HOME/stopline, or $HOME/.local/share/stopline when XDG_DATA_HOME is unset, empty or
// relative (the XDG rules say a relative value is to be ignored).
std::string defaultDataDir();

// The preferences database inside a data directory.
std::string prefsFilePath(const std::string& dataDir);
// The debug log file inside a data directory.
std::string logFilePath(const std::string& dataDir);

// Why the folder cannot hold what the game saves ("it is a file", "nothing can be written in it:
// Read-only file system", ...), or "" when it can. A folder that is not there yet is made. Whether
// it can be written is found out by writing in it: mode bits say nothing to root, and a read-only
// mount or a file on the way says so only then.
std::string dataDirProblem(const std::string& dir);

}  // namespace sl
