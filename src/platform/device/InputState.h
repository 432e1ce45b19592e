#pragma once
// The one input state of the game. Devices (SDL, the script runner, tests) write it; game code
// only reads it. A write takes effect at the start of the next frame, when InputSystem applies
// it, so every component sees the same input for the whole frame.
//
// Screen points are window pixels with the origin at the bottom-left corner and y pointing up,
// so "up" on screen is (0, 1). Backends whose windows count y downwards flip it when they write.

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Math.h"

namespace sl {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
};

enum class PointerPhase { Down, Move, Up };

// Pointer 0 is the mouse (a script's finger 1 stands for it); touches take the ids from 1 up.
inline constexpr int kMousePointer = 0;

struct PointerEvent {
    PointerPhase phase;
    int id;
    Vec2 position;
};

class InputState {
public:
    // Key names the game and the scripts use: "Escape", "Return", "Left", "Right", "Up", "Down",
    // "Space", "LeftControl", "RightControl", "A".."Z", "0".."9", "F1".."F12".
    static bool isKeyName(std::string_view name);

    bool key(std::string_view name) const;      // held
    bool keyDown(std::string_view name) const;  // went down this frame
    bool keyUp(std::string_view name) const;    // went up this frame
    // False for a name that is not a key.
    bool setKey(std::string_view name, bool down);
    // This frame's press of the key was taken by something above the game (an ad on screen):
    // nothing else sees it go down.
    void swallowKeyDown(std::string_view name);

    // In units of gravity; x is the sideways tilt.
    Vec3 acceleration() const { return accel_; }
    void setAcceleration(Vec3 a);
    // What the next frame will see, so a writer can change one axis.
    Vec3 pendingAcceleration() const { return accelPending_ ? pendingAccel_ : accel_; }

    void pointerDown(int id, Vec2 screen) { pendingPointers_.push_back({PointerPhase::Down, id, screen}); }
    void pointerMove(int id, Vec2 screen) { pendingPointers_.push_back({PointerPhase::Move, id, screen}); }
    void pointerUp(int id, Vec2 screen) { pendingPointers_.push_back({PointerPhase::Up, id, screen}); }
    // The pointer changes applied this frame, in the order they were written.
    const std::vector<PointerEvent>& pointerEvents() const { return framePointers_; }
    bool pointerHeld(int id) const { return heldPointers_.count(id) != 0; }
    Vec2 pointerPosition(int id) const;

    // Start of a frame: the writes since the last one take effect.
    void beginFrame();

private:
    struct KeyState {
        bool held = false;
        bool down = false;
        bool up = false;
    };
    const KeyState* find(std::string_view name) const;

    std::map<std::string, KeyState, std::less<>> keys_;
    std::vector<std::pair<std::string, bool>> pendingKeys_;
    Vec3 accel_;
    Vec3 pendingAccel_;
    bool accelPending_ = false;
    std::vector<PointerEvent> pendingPointers_;
    std::vector<PointerEvent> framePointers_;
    std::map<int, Vec2> heldPointers_;
};

}  // namespace sl
