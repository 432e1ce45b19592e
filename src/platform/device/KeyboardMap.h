#pragma once
// Which key presses which on-screen control, and which gamepad control stands for which key. Both
// name the game's operations and controls, so they are game content: the game builds them and
// hands them to the runtime with the services (ServiceOptions). The keyboard shortcuts press
// whatever control on screen is bound to a key's operation; the desktop's devices turn a pad's
// buttons and sticks into the keys the pad map names.

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace sl {

class World;

// What the keys are for now: moving between the buttons of a menu, or driving (the arrow keys
// are the pedals and the wheel, and the driving keys are listed in the help).
enum class InputMode { Menus, Driving };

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
    // The key that shows or hides the list of shortcuts.
    std::string helpKey;
    // In the menus: the keys that move the focus between the buttons on screen, and the one that
    // presses the focused button ("" for none).
    struct MenuKeys {
        std::string left, right, up, down, press;
    } menuKeys;
    // Which mode the world's input is in; menus when the game hands no rule.
    std::function<InputMode(const World&)> inputMode;
};

// A gamepad, as the game reads it. Buttons and axes are named as SDL's game-controller mapping
// names them ("a", "dpleft", "leftshoulder"; "lefttrigger", "leftx").
struct PadMap {
    struct Button {
        std::string button;
        std::string key;  // the key the button holds down
    };
    struct Axis {
        std::string axis;
        std::string negative, positive;  // the keys held past `pressedAt` each way ("" for none)
        float pressedAt = 0.5f;          // of the axis's full travel
    };
    std::vector<Button> buttons;
    std::vector<Axis> axes;
    // On a device with no accelerometer, tilt is made from this stick, or when it rests, from
    // these keys held: steering by tilt works on a desktop too.
    std::string tiltAxis;
    float tiltDeadZone = 0.12f;
    std::vector<std::string> tiltLeftKeys, tiltRightKeys;
    float keyTilt = 0.5f;  // how far a held key tilts
};

}  // namespace sl
