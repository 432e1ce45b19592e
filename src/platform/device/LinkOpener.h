#pragma once
// Opens a web or store link with the desktop's opener, the way a phone hands a link to the
// browser or the store; or, where no player sits at a screen (headless runs, scripts, tests),
// only records it.
//
// Every accepted link is written to the debug log as "open link: LINK", which is what a script
// reads (`logged "open link: https://..."`). Only an opener made with a spawn function starts a
// program (the window's and the browser's, see installServices); without one nothing is started.
//
// Only links that start with http://, https://, market:// (the Android store) or itms-apps://
// (the iOS store) are opened, and only when they carry no spaces or control characters; anything
// else is written to the log and refused. The link is handed to "xdg-open" as its single
// argument, with no shell in between, so nothing in it is ever interpreted. Store links go out
// unchanged: a desktop without a handler for them shows its own "no application" message.
// The opener runs detached; the game does not wait for it.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/DebugLog.h"

namespace sl {

class LinkOpener {
public:
    static constexpr const char* kOpener = "xdg-open";

    // Starts argv[0] (looked up on PATH) with the arguments argv[1..]. False and `error` filled
    // when it cannot be started.
    using Spawn = std::function<bool(const std::vector<std::string>& argv, std::string& error)>;

    // Without a spawn function links are recorded on the log and nothing is started.
    explicit LinkOpener(DebugLog& log, Spawn spawn = {});

    // True when the link was accepted: the opener was started for it, or it was recorded.
    bool open(std::string_view link);
    // Whether links reach a program (the desktop's opener, the browser) or only the log.
    bool opensLinks() const { return bool(spawn_); }

    static bool isAllowed(std::string_view link);
    // The desktop's way: the opener started with posix_spawnp, detached; in a browser page, a new tab.
    static bool spawnDetached(const std::vector<std::string>& argv, std::string& error);

private:
    DebugLog& log_;
    Spawn spawn_;
};

}  // namespace sl
