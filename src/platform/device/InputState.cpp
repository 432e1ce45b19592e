/*
 * Collects input writes in pending buffers and applies them together in beginFrame, which also
 * works out the one-frame down and up flags. Queries read only the applied state, so a write stays
 * invisible to them until the next beginFrame. Keys are checked against the accepted names before
 * they are queued.
 */
#include "platform/device/InputState.h"

#include <array>

namespace sl {

bool InputState::isKeyName(std::string_view name) {
    static constexpr std::array<std::string_view, 9> kNamed = {"Escape", "Return", "Left",        "Right",       "Up",
                                                               "Down",   "Space",  "LeftControl", "RightControl"};
    for (auto n : kNamed)
        if (n == name) return true;
    if (name.size() == 1) return (name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9');
    // Takes F1 to F12: "F12" gives n = 1, then 1 * 10 + 2 = 12. "F13" fails the range and "F01"
    // the leading-zero test; a lone "F" was already accepted as a letter.
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
        int n = 0;
        for (char c : name.substr(1)) {
            if (c < '0' || c > '9') return false;
            n = n * 10 + (c - '0');
        }
        return name[1] != '0' && n >= 1 && n <= 12;
    }
    return false;
}

const InputState::KeyState* InputState::find(std::string_view name) const {
    auto it = keys_.find(name);
    return it == keys_.end() ? nullptr : &it->second;
}

bool InputState::key(std::string_view name) const {
    const KeyState* k = find(name);
    return k && k->held;
}
bool InputState::keyDown(std::string_view name) const {
    const KeyState* k = find(name);
    return k && k->down;
}
bool InputState::keyUp(std::string_view name) const {
    const KeyState* k = find(name);
    return k && k->up;
}

// Clears only the press edge: the key still counts as held, and its release will still show in
// keyUp.
void InputState::swallowKeyDown(std::string_view name) {
    auto it = keys_.find(name);
    if (it != keys_.end()) it->second.down = false;
}

bool InputState::setKey(std::string_view name, bool down) {
    if (!isKeyName(name)) return false;
    pendingKeys_.emplace_back(std::string(name), down);
    return true;
}

void InputState::setAcceleration(Vec3 a) {
    pendingAccel_ = a;
    accelPending_ = true;
}

Vec2 InputState::pointerPosition(int id) const {
    auto it = heldPointers_.find(id);
    return it == heldPointers_.end() ? Vec2{} : it->second;
}

void InputState::beginFrame() {
    for (auto& [name, k] : keys_) k.down = k.up = false;
    // A press and release written within one frame still shows as "went down" and "went up".
    for (auto& [name, down] : pendingKeys_) {
        KeyState& k = keys_[name];
        // Repeated downs for a key already held change nothing, so they raise no second press
        // edge.
        if (k.held == down) continue;
        k.held = down;
        (down ? k.down : k.up) = true;
    }
    pendingKeys_.clear();

    if (accelPending_) {
        accel_ = pendingAccel_;
        accelPending_ = false;
    }

    framePointers_ = std::move(pendingPointers_);
    pendingPointers_.clear();
    // A move for a pointer that is not down stays in the frame's events but records no held
    // position.
    for (const PointerEvent& e : framePointers_) {
        if (e.phase == PointerPhase::Up)
            heldPointers_.erase(e.id);
        else if (e.phase == PointerPhase::Down || heldPointers_.count(e.id))
            heldPointers_[e.id] = e.position;
    }
}

}  // namespace sl
