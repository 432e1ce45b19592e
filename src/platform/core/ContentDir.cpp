/*
 * Finds the game data folder once per process and checks who could alter it. An environment value
 * is taken first, otherwise two places relative to the executable are tried. The chosen path is
 * made canonical, then the permission check may reject it with an exception, and last the
 * ownership check may add a warning. Both checks walk from the folder up to the root, since
 * control of a parent folder is enough to swap what lies below.
 */
#include "platform/core/ContentDir.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace sl {

namespace {

bool isFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string canonical(const std::string& path) {
    char buf[PATH_MAX];
    // A path that cannot be resolved comes back unchanged.
    return realpath(path.c_str(), buf) ? std::string(buf) : path;
}

std::string parentOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    // "/a/b" gives "/a", "/a" gives "/", and a bare "a" gives ".".
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string executablePath() {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    // readlink adds no terminating zero, so the string is built from the returned length.
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

// The folder and every folder above it, from the folder up.
std::vector<std::string> chainOf(const std::string& dir) {
    std::vector<std::string> chain;
    for (std::string d = dir; !d.empty(); d = parentOf(d)) {
        chain.push_back(d);
        // parentOf returns "/" and "." unchanged, so without this stop the loop would never end.
        if (d == "/" || d == ".") break;
    }
    return chain;
}

bool othersMayReplace(const struct stat& st) {
    // A folder with mode 0777 counts and one with 1777 does not; the sticky bit excuses folders
    // only, so a file with mode 1666 still counts.
    return (st.st_mode & S_IWOTH) && !(S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX));
}

std::string ownerWarning(const std::string& dir) {
    const uid_t me = geteuid();
    for (const std::string& d : chainOf(dir)) {
        struct stat st {};
        // Root and the effective user are accepted as owners; the nearest folder owned by anyone
        // else is the one reported.
        if (stat(d.c_str(), &st) == 0 && st.st_uid != 0 && st.st_uid != me)
            return "the game data in " + dir + " is in " + d + ", which belongs to another user (uid " +
                   std::to_string(st.st_uid) + ") who could change it";
    }
    return {};
}

}  // namespace

std::string worldWritableReason(const std::string& dir) {
    // Links are resolved first, so the walk covers the folders that really hold the data.
    const std::string real = canonical(dir);
    for (const std::string& d : chainOf(real)) {
        struct stat st {};
        if (stat(d.c_str(), &st) == 0 && othersMayReplace(st))
            return "anyone may write to " + d + ", so anyone could replace the game data in " + real;
    }
    std::unique_ptr<DIR, int (*)(DIR*)> folder(opendir(real.c_str()), closedir);
    if (!folder) return {};
    // Looks at direct entries only, without descending; stat follows links, so a link is judged by
    // its target.
    while (const dirent* e = readdir(folder.get())) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        struct stat st {};
        if (stat((real + "/" + name).c_str(), &st) == 0 && othersMayReplace(st))
            return "anyone may write to " + real + "/" + name;
    }
    return {};
}

std::string findContentDir(const char* envValue, const std::string& exePath, std::string& warning) {
    std::string dir;
    // An empty value counts as unset, but a value that names no folder throws instead of falling
    // back to the search.
    if (envValue && *envValue) {
        if (!isFolder(envValue))
            throw ContentDirError(std::string(kContentDirEnv) + " names " + envValue +
                                  ", which is not a folder holding the game data");
        dir = envValue;
    } else {
        const std::string exeDir = parentOf(exePath.empty() ? std::string(".") : exePath);
        // For /opt/g/bin/app these lie under /opt/g/share and /opt/g/bin/share; the first wins
        // when both exist.
        const std::string installed = exeDir + "/../share/stopline", built = exeDir + "/share/stopline";
        if (isFolder(installed))
            dir = installed;
        else if (isFolder(built))
            dir = built;
        else
            throw ContentDirError("no game data in " + installed + " or " + built + "; reinstall the game, or set " +
                                  kContentDirEnv + " to the folder that holds it");
    }
    // Removes the ".." of the installed form, which parentOf would otherwise treat as an ordinary
    // folder name during the walk.
    dir = canonical(dir);
    if (std::string why = worldWritableReason(dir); !why.empty())
        throw ContentDirError(why + "; refusing to read it (remove the write permission for others, e.g. chmod o-w)");
    warning = ownerWarning(dir);
    return dir;
}

const std::string& contentDir() {
    // If the lookup throws, the static stays uninitialised and the next call tries again.
    static const std::string dir = [] {
#ifdef STOPLINE_DATA_DIR
        // A build that carries its data in a file system of its own (the browser's, where there is no
        // executable path and no other user) names the folder.
        return std::string(STOPLINE_DATA_DIR);
#endif
        std::string warning;
        std::string found = findContentDir(std::getenv(kContentDirEnv), executablePath(), warning);
        if (!warning.empty()) std::fprintf(stderr, "stopline: warning: %s\n", warning.c_str());
        return found;
    }();
    return dir;
}

std::string contentPath(const std::string& fileName) { return contentDir() + "/" + fileName; }

}  // namespace sl
