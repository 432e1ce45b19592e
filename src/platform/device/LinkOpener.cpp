#include "platform/device/LinkOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <cctype>
#include <cstring>
#include <thread>

extern char** environ;

namespace sl {

LinkOpener::LinkOpener(DebugLog& log, Spawn spawn)
    : log_(log), spawn_(spawn ? std::move(spawn) : Spawn(&LinkOpener::spawnDetached)) {}

bool LinkOpener::isAllowed(std::string_view link) {
    constexpr std::array<std::string_view, 4> schemes{"http://", "https://", "market://",
                                                      "itms-apps://"};
    for (unsigned char c : link)
        if (c <= ' ' || c == 0x7f) return false;
    for (auto scheme : schemes) {
        if (link.size() <= scheme.size()) continue;
        bool match = true;
        for (size_t i = 0; i < scheme.size() && match; ++i)
            match = std::tolower(static_cast<unsigned char>(link[i])) == scheme[i];
        if (match) return true;
    }
    return false;
}

bool LinkOpener::open(std::string_view link) {
    if (!isAllowed(link)) {
        log_.warn("open link refused, not a web or store link: " + std::string(link));
        return false;
    }
    std::string error;
    if (!spawn_({kOpener, std::string(link)}, error)) {
        log_.warn("open link failed: " + error);
        return false;
    }
    return true;
}

bool LinkOpener::spawnDetached(const std::vector<std::string>& argv, std::string& error) {
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (rc != 0) {
        error = "cannot start " + argv[0] + ": " + std::strerror(rc);
        return false;
    }
    // Reaped on the side so that no zombie is left and the caller never waits for a browser.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

}  // namespace sl
