/*
 * Builds the game's keyboard and gamepad tables by value and checks the keyboard one against the
 * registered classes. A shortcut ties keys to operations by name, many of them the names that
 * scene buttons bind, so a renamed operation still compiles here and only keyboardMapProblems can
 * tell. The gamepad table names keys instead of operations, so a button reaches its operation by
 * way of the shortcut for that key: "a" stands for Space, and Space for BreakButtonPressed. The
 * functions share no state.
 */
#include "content/KeyboardMap.h"

#include <algorithm>
#include <optional>

#include "level/Levels.h"

#include "platform/core/OperationRef.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/physics/VehiclePhysics.h"

namespace sl::content {

KeyboardMap keyboardMap() {
    KeyboardMap m;
    // One key can list several operations because different dialogs and screens bind different
    // ones. A name may carry a class, as in "vehicleSelection.Play", or an argument, as in
    // "LevelSelect(3)"; the text must stay in step with the bindings in the scenes.
    m.shortcuts = {
        // Driving.
        {{"Up", "W"}, "Accelerator", {"RaceButtonPressed"}, true},
        {{"Down", "S"}, "Reverse pedal", {"ReverseButtonPressed"}, true},
        {{"Space"}, "Brake", {"BreakButtonPressed"}, true},
        {{"G"}, "Gear", {"DriveGearPress", "ReverseGearPress", "DriveGearActivePress", "ReverseActivePress"}, false},
        {{"H"}, "Horn", {"HornBtnClick"}, true},
        {{"E"}, "Door", {"BusDoor"}, false},
        {{"C"}, "Camera view", {"CamBtnClick", "CameraSwitchPressed", "cambtnpressed"}, false},
        {{"M"}, "Map", {"zoom", "Cancle"}, false},
        {{"Z"}, "Left indicator", {"leftSignal"}, false},
        {{"X"}, "Right indicator", {"rightSignal"}, false},
        {{"V"}, "Hazard lights", {"ParkingSignal"}, false},
        {{"R"}, "Radio", {"radiobtn"}, false},
        {{"F"}, "Speed up boarding / free cash", {"SpeedUpPassenger", "RewardVideo"}, true},
        {{"J"}, "Boost", {"NosButtonPressed"}, true},
        // Dialogs.
        {{"P"},
         "Play / pause / resume",
         {"PlayClicked", "vehicleSelection.Play", "PauseButtonClicked", "ResumeButtonClicked"},
         false},
        {{"O"},
         "OK / close / retry",
         {"objectiveok", "lockedOKBtn", "Congrats_Ok", "LockDialogeOkBtn", "CashWarningBack", "ExitNo", "RateUs_NotNow",
          "SettingClose", "RecheckInternetConnection"},
         false},
        {{"T"}, "Tilt steering", {"TiltControl"}, false},
        {{"Y"}, "Steering wheel / day", {"SteeringControl", "DayMode"}, false},
        {{"U"}, "Steering buttons / buy", {"ButtonControl", "BuyBtn"}, false},
        {{"F5"}, "Restart", {"RestartButtonClicked"}, false},
        {{"L"}, "Next level", {"NextLevelButtonClicked"}, false},
        {{"Q"}, "Main menu / quit", {"MainMenuClicked", "Exityes"}, false},
        {{"K"}, "Rate us", {"feedBack", "RateUs_IlikeIt"}, false},
        // Menus.
        {{"N"}, "Next bus / night", {"NextVehicle", "NightMode"}, false},
        {{"B"}, "Previous bus / back on the road", {"PrevVehicle", "BackOnTheRoad"}, false},
        {{"I"}, "Settings", {"SettingBtn"}, false},
        {{"F2"}, "Privacy policy", {"PrivacyPolicy"}, false},
        {{"F3"}, "More games", {"MoreApps"}, false},
        {{"F6"}, "Sound on / off", {"soundNext"}, false},
        {{"F7"}, "Music on / off", {"MusicNext"}, false},
        {{"F8"}, "Transmission", {"TransmissionControl"}, false},
        {{"F9"}, "Shadows", {"ShadowNext"}, false},
    };
    // Level selection: a digit picks its level (0 is level 10); the others by arrows + Return.
    for (int n = kFirstLevel; n <= std::min(kLastLevel, 10); ++n)
        m.shortcuts.push_back({{std::to_string(n % 10)},
                               "Level " + std::to_string(n),
                               {"LevelSelect(" + std::to_string(n) + ")"},
                               false});
    // These entries hold key names and text but no operation, so keyboardMapProblems does not look
    // at them.
    m.gameKeys = {
        {"Escape", "Back"},
        {"Return", "Reset the bus / press the chosen button"},
        {"Arrows", "Choose a button (menus)"},
        {"F1", "This help"},
        {"F10", "Frame rate"},
        {"F11", "Full screen"},
    };
    // The labels of the driving shortcuts, so that the help lists each once.
    m.drivingKeys = {
        {"Up / W", "Accelerator"},
        {"Down / S", "Reverse pedal"},
        {"Space", "Brake"},
        {"Left / A, Right / D", "Steer (turns the wheel on screen)"},
        {"C", "Camera view"},
        {"Mouse: click a pedal", "Stays down while you steer"},
        {"Mouse: click it again", "Lets it go"},
        {"Mouse: hold a pedal", "Down only while held"},
    };
    // F1 is also written in gameKeys above and as the "guide" button in padMap, so all three have
    // to change together.
    m.helpKey = "F1";
    // Up and Down are also the pedal shortcuts' keys; inputMode below settles which use applies.
    m.menuKeys = {"Left", "Right", "Up", "Down", "Return"};
    // A bus being driven: the arrows are the pedals and the wheel. Anywhere else they walk the
    // buttons.
    m.inputMode = [](const World& world) {
        // A vehicle that merely exists does not count: one must be active and enabled. The lambda
        // captures nothing, so it stays valid after the map is returned, and it works out the mode
        // afresh from the world at each call.
        for (const VehiclePhysics* v : world.findComponents<VehiclePhysics>())
            if (v->isActiveAndEnabled()) return InputMode::Driving;
        return InputMode::Menus;
    };
    return m;
}

PadMap padMap() {
    PadMap p;
    // The second name is a key of keyboardMap, either from a shortcut or, for Escape and F1, from
    // gameKeys. Moving a shortcut to another key means changing it here too, as
    // keyboardMapProblems does not see this table.
    p.buttons = {
        {"a", "Space"},          // brake
        {"b", "H"},              // horn
        {"x", "E"},              // door
        {"y", "C"},              // camera
        {"back", "Escape"},      // back
        {"start", "P"},          // play / pause
        {"guide", "F1"},         // help
        {"leftshoulder", "G"},   // gear
        {"rightshoulder", "R"},  // radio
        {"dpleft", "Z"},         // left indicator
        {"dpright", "X"},        // right indicator
        {"dpdown", "V"},         // hazard lights
        {"dpup", "M"},           // map
        {"leftstick", "F"},      // speed up boarding
        {"rightstick", "O"},     // OK
    };
    // The triggers name the pedal shortcuts' keys. Left and Right belong to no shortcut, only to
    // menuKeys and the tilt keys below.
    p.axes = {
        {"righttrigger", "", "Up", 0.3f},   // accelerator
        {"lefttrigger", "", "Down", 0.3f},  // reverse pedal
        {"leftx", "Left", "Right", 0.35f},  // the steering keys
    };
    // The stick, or the steering keys, tilt a device that has none to tilt.
    p.tiltAxis = "leftx";
    p.tiltDeadZone = 0.12f;
    // A and D appear in no shortcut; the help line "Left / A, Right / D" in drivingKeys describes
    // these two lists.
    p.tiltLeftKeys = {"Left", "A"};
    p.tiltRightKeys = {"Right", "D"};
    p.keyTilt = 0.5f;
    return p;
}

// Gives at most one line per operation, in map order, so a shortcut with several bad names yields
// several lines. Classes must be registered before the call, or their operations count as absent.
std::vector<std::string> keyboardMapProblems(const KeyboardMap& map) {
    std::vector<std::string> problems;
    for (const Shortcut& s : map.shortcuts) {
        // Only the first key identifies the shortcut in a message, so the accelerator shows as Up
        // and not W. The "?" avoids calling front() on an empty list.
        const std::string key = s.keys.empty() ? std::string("?") : s.keys.front();
        for (const std::string& named : s.operations) {
            // Text that does not parse leaves ref empty; both lookups below are then skipped and
            // the name is reported as one no class has.
            const std::optional<OperationRef> ref = OperationRef::parse(named);
            // The shortcut finds its control by the argument's text, so the text must be the one
            // a binding's argument is written as ("True", "0.5"), not merely one that reads as it.
            bool found = false, spelt = true;
            std::string canonical;
            // Dereferences ref, so it may be called only once ref is known to hold a value. It
            // also records a misspelt argument in spelt and canonical for the message.
            auto fits = [&](const ClassInfo& c) {
                for (const OperationInfo& o : c.ops) {
                    if (o.name != ref->operation) continue;
                    // Without an argument the name alone is enough, whatever parameter the
                    // operation takes.
                    if (!ref->argument) return true;
                    // Reads the text as this operation's parameter type, writes it back and
                    // compares: "LevelSelect(10)" passes only if its value is written as "10"
                    // again. A mismatch does not end the search, since a later operation of the
                    // same name may still fit.
                    if (const std::optional<Arg> a = parseArg(o.param, *ref->argument)) {
                        canonical = argumentText(*a);
                        if (canonical == *ref->argument) return true;
                        spelt = false;
                    }
                }
                return false;
            };
            // A named class is the only one searched; an unknown one gives null and so counts as
            // not found.
            if (ref && !ref->className.empty()) {
                const ClassInfo* c = Reflection::find(ref->className);
                found = c && fits(*c);
            } else if (ref) {
                // Without a class name, a fit in one registered class is enough.
                for (const ClassInfo* c : Reflection::all())
                    if (fits(*c)) {
                        found = true;
                        break;
                    }
            }
            // Tested before spelt, because one class may have rejected the spelling before another
            // accepted it.
            if (found) continue;
            if (!spelt)
                problems.push_back("keyboard map: key " + key + " (" + s.label + ") names " + named +
                                   ", whose argument a binding writes as " + canonical);
            else
                problems.push_back("keyboard map: key " + key + " (" + s.label + ") names " + named +
                                   ", which no registered class has");
        }
    }
    return problems;
}

}  // namespace sl::content
