#pragma once
// The world's clips by name. The built-in sounds are handed out as recipes: asking for one costs
// nothing, its samples are composed the first time they are played into a buffer somebody hears
// (or, with a device open, ahead of time on a worker). The scene content may add its own clips
// under other names (or replace a built-in).

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace sl {

class World;

class ClipLibrary {
public:
    static constexpr const char* kButtonClick = "buttonclick";
    static constexpr const char* kHorn = "horn";
    static constexpr const char* kIndicatorTick = "blink";
    static constexpr const char* kDoorClose = "door";
    static constexpr const char* kDoorOpen = "dooropen";
    static constexpr const char* kBump = "bump";
    static constexpr const char* kMusic = "music";
    static constexpr const char* kEngine = "engine";
    // The radio stations are "radio1", "radio2", ...
    static std::string radioName(int index) { return "radio" + std::to_string(index + 1); }

    ClipLibrary();
    static ClipLibrary* install(World& w);

    // Null for a name nobody knows.
    ClipRef get(std::string_view name);
    // "radio1", "radio2", ... for as long as the names go on without a gap.
    std::vector<ClipRef> radioStations();
    void add(ClipRef clip);
    bool has(std::string_view name) const;
    std::vector<std::string> names() const;

    // Composes every built-in sound on a worker thread, music first, once per process. Until a
    // clip is done the mixer plays it as silence, so no frame waits for a sound. For runs with
    // an audio device; without one nothing needs composing at all.
    void prepareInBackground();
    // Waits until that worker has composed everything it was given (at once when none runs).
    static void waitForBackground();

private:
    std::map<std::string, std::function<ClipRef()>, std::less<>> makers_;
    std::map<std::string, ClipRef, std::less<>> clips_;
};

}  // namespace sl
