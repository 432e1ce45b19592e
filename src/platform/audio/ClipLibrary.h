#pragma once
// The world's clips by name. The built-in sounds are synthesised the first time they are asked
// for and kept; the scene content may add its own under other names (or replace a built-in).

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

private:
    std::map<std::string, std::function<ClipRef()>, std::less<>> makers_;
    std::map<std::string, ClipRef, std::less<>> clips_;
};

}  // namespace sl
