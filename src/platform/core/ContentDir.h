#pragma once
// Where the game's own read-only files live (the map, the ad settings). STOPLINE_DATA may name the
// folder; otherwise it is found beside the executable: <exe dir>/../share/stopline for an install
// (bin/ next to share/), <exe dir>/share/stopline in a build tree, where the build copies the files
// (and where tests and benchmarks, one folder further down, find it by the first form).
// Nothing is read from the source tree, so a build can be moved and its sources deleted. The
// browser build, whose data is packed into its own file system, names the folder when compiled
// (STOPLINE_DATA_DIR).

#include <stdexcept>
#include <string>

namespace sl {

struct ContentDirError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kContentDirEnv = "STOPLINE_DATA";

// The folder, looked up once. Throws ContentDirError with a message for the player when there is
// none, or when anyone could replace its files.
const std::string& contentDir();
// A file inside it.
std::string contentPath(const std::string& fileName);

// The lookup itself, with what it reads from the process given: the value of STOPLINE_DATA (null
// when unset) and the executable's path. Throws as contentDir() does; `warning` gets a line for
// data that another user owns but nobody else can write.
std::string findContentDir(const char* envValue, const std::string& exePath, std::string& warning);

// Why the files in `dir` could be replaced by someone other than their owner, or empty when they
// cannot: `dir`, a folder above it, or a file in it that anyone may write to (a sticky folder such
// as /tmp is fine, since nobody can rename or delete what is not theirs there).
std::string worldWritableReason(const std::string& dir);

}  // namespace sl
