#include "platform/device/LinkOpener.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <array>
#include <cctype>
#include <cstring>
#include <thread>

#ifdef __EMSCRIPTEN__
// clang-format off
// A new tab, with no way back to the game's page from it.
EM_JS(int, sl_open_tab, (const char* link), {
    try { window.open(UTF8ToString(link), '_blank', 'noopener,noreferrer'); return 1; } catch (e) { return 0; }
});
// clang-format on
#else
extern char** environ;
#endif

namespace sl {

LinkOpener::LinkOpener(DebugLog& log, Spawn spawn) : log_(log), spawn_(std::move(spawn)) {}

bool LinkOpener::isAllowed(std::string_view link) {
    constexpr std::array<std::string_view, 4> schemes{"http://", "https://", "market://", "itms-apps://"};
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
    log_.write("open link: " + std::string(link));
    if (!spawn_) return true;
    std::string error;
    if (!spawn_({kOpener, std::string(link)}, error)) {
        log_.warn("open link failed: " + error);
        return false;
    }
    return true;
}

bool LinkOpener::spawnDetached(const std::vector<std::string>& argv, std::string& error) {
#ifdef __EMSCRIPTEN__
    // In a page the browser is already there: the link (the last argument) opens in a new tab.
    if (argv.empty() || !sl_open_tab(argv.back().c_str())) {
        error = "the browser would not open a tab";
        return false;
    }
    return true;
#else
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
#endif
}

}  // namespace sl
