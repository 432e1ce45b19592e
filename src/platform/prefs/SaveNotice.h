#pragma once
// The one line the player sees about saving: while progress cannot be saved, why ("Progress
// cannot be saved: disk full"); once it can be again, "Progress is saved again" for a few
// seconds. Nothing while all is well. The renderer draws it over everything, small, in a corner.

#include <string>

#include "platform/core/World.h"

namespace sl {

class Preferences;

class SaveNotice final : public WorldSystem {
public:
    static constexpr double kSavedAgainSeconds = 4.0;

    explicit SaveNotice(const Preferences& prefs) : prefs_(prefs) {}

    // Follows the store; `now` is in real seconds, so a paused game still shows it go.
    void update(double now);
    void onFrameEnd(World& world) override { update(world.time().realTime); }

    // Empty when there is nothing to say.
    const std::string& text() const { return text_; }
    // True while progress is not saved (drawn as a warning), false for the all-clear.
    bool warning() const { return !problem_.empty(); }

private:
    const Preferences& prefs_;
    std::string problem_;
    std::string text_;
    double clearAt_ = 0;
};

}  // namespace sl
