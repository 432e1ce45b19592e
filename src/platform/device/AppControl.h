#pragma once
// Leaving the application. The game only asks; the frame loop that owns the process decides
// when to stop, through the flag or the handler it installs.

#include <functional>
#include <utility>

namespace sl {

class AppControl {
public:
    void requestQuit() {
        quitRequested_ = true;
        if (onQuit_) onQuit_();
    }
    bool quitRequested() const { return quitRequested_; }
    void setQuitHandler(std::function<void()> handler) { onQuit_ = std::move(handler); }

private:
    bool quitRequested_ = false;
    std::function<void()> onQuit_;
};

}  // namespace sl
