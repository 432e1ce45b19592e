/*
 * Picks the folder for saved data, tests that it can be written, and builds file paths inside it.
 * The functions share no state, and the path builders never touch the disk, so a folder has to be
 * tested separately. That test creates a missing folder and leaves it in place.
 */
#include "platform/prefs/DataDir.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace sl {

namespace {

// "/" becomes "", so adding "/" and a file name still gives "/prefs.sqlite".
std::string withoutTrailingSlashes(std::string dir) {
    while (!dir.empty() && dir.back() == '/') dir.pop_back();
    return dir;
}

std::string homeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    // Services and some sandboxes start without HOME; the password database still knows it.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return ".";
}

}  // namespace

std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return withoutTrailingSlashes(xdg) + "/stopline";
    return withoutTrailingSlashes(homeDir()) + "/.local/share/stopline";
}

std::string dataDirProblem(const std::string& dir) {
    namespace fs = std::filesystem;
    if (dir.empty()) return "it names no folder";
    std::error_code ec;
    const fs::file_status st = fs::status(dir, ec);
    if (fs::exists(st) && !fs::is_directory(st)) return "it is a file, not a folder";
    // create_directories also returns false for a folder that already exists; only `ec` tells a
    // failure.
    if (!fs::exists(st) && !fs::create_directories(dir, ec) && ec) return "it cannot be made: " + ec.message();
    std::string probe = withoutTrailingSlashes(dir) + "/.stopline-write-check-XXXXXX";
    const int fd = mkstemp(probe.data());
    if (fd < 0) return std::string("nothing can be written in it: ") + std::strerror(errno);
    const bool written = ::write(fd, "1", 1) == 1;
    // Saved at once, since close and unlink may overwrite errno.
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    const int closeError = errno;
    ::unlink(probe.c_str());
    if (!written || !closed)
        return std::string("nothing can be written in it: ") + std::strerror(written ? closeError : writeError);
    return "";
}

std::string prefsFilePath(const std::string& dataDir) {
    // An empty folder gives a bare name, relative to the working directory; joining with "/" would
    // point at the root.
    if (dataDir.empty()) return kPrefsFileName;
    return withoutTrailingSlashes(dataDir) + "/" + kPrefsFileName;
}

std::string logFilePath(const std::string& dataDir) {
    if (dataDir.empty()) return kLogFileName;
    return withoutTrailingSlashes(dataDir) + "/" + kLogFileName;
}

}  // namespace sl
