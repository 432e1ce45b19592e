#include "platform/prefs/DataDir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace sl {

namespace {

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

std::string prefsFilePath(const std::string& dataDir) {
    if (dataDir.empty()) return kPrefsFileName;
    return withoutTrailingSlashes(dataDir) + "/" + kPrefsFileName;
}

std::string logFilePath(const std::string& dataDir) {
    if (dataDir.empty()) return kLogFileName;
    return withoutTrailingSlashes(dataDir) + "/" + kLogFileName;
}

}  // namespace sl
