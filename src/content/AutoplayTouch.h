#pragma once
// The computer player's fingers on the screen: it finds an on-screen control by the operation it
// is bound to, holds a finger on it or lifts it, and taps it, as a player would. A tap is followed
// by a pause of some frames, as a player's next one is.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Handle.h"

namespace sl {

class World;
class GameObject;

class AutoplayTouch {
public:
    static constexpr int kTapPointer = 9;

    explicit AutoplayTouch(World& world) : world_(world) {}

    // The active control bound to "Class.Operation(argument)", or null.
    GameObject* control(const std::string& cls, const std::string& op, const std::string& arg = "") const;
    // Down and up on the control, when no pause is running and the control takes a press.
    bool tap(const std::string& cls, const std::string& op, const std::string& arg = "");
    // A finger on the target (down) or lifted from it (up); nothing when already so.
    void hold(int pointer, GameObject* target, bool down);

    // Counts the pause down; call once a frame.
    void frame() {
        if (cooldown_ > 0) --cooldown_;
    }
    bool pausing() const { return cooldown_ > 0; }
    void pause(int frames) { cooldown_ = frames; }
    // Whatever the fingers held was taken from them (a full-screen ad, controls gone away).
    void letGo() { held_.clear(); }
    // A new scene: nothing held, no control found yet.
    void newScene() {
        held_.clear();
        controls_.clear();
    }

private:
    World& world_;
    int cooldown_ = 0;  // frames to wait before the next tap
    // What our fingers hold now: pointer id -> object.
    std::vector<std::pair<int, ObjRef>> held_;
    // Controls found so far in this scene, by "Class.Operation(argument)".
    mutable std::map<std::string, ObjRef> controls_;
};

}  // namespace sl
