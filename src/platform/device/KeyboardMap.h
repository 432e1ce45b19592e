#pragma once
// Which key presses which on-screen control. The map names the game's operations, so it is game
// content: the game builds it and hands it to the runtime with the services (ServiceOptions), and
// the keyboard shortcuts press whatever control on screen is bound to a key's operation.

#include <string>
#include <utility>
#include <vector>

namespace sl {

struct Shortcut {
    std::vector<std::string> keys;  // InputState key names
    std::string label;
    // "Operation" or "Class.Operation", as the bindings name them, either with "(ARG)" to pick
    // the binding with that argument.
    std::vector<std::string> operations;
    bool hold = false;  // pressed on key down and released on key up; otherwise a tap on key down
};

struct KeyboardMap {
    std::vector<Shortcut> shortcuts;
    // Keys the game reads itself, with what they do; shown first in the help.
    std::vector<std::pair<std::string, std::string>> gameKeys;
    // The driving keys (and how the mouse drives), shown next whenever a vehicle is driven, even
    // while a dialog hides the pedals they press.
    std::vector<std::pair<std::string, std::string>> drivingKeys;
};

}  // namespace sl
