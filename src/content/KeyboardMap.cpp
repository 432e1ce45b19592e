#include "content/KeyboardMap.h"

#include <optional>

#include "platform/core/Reflection.h"

namespace sl::content {

KeyboardMap keyboardMap() {
    KeyboardMap m;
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
        // Level selection: a digit picks its level (0 is level 10); the others by arrows + Return.
        {{"1"}, "Level 1", {"LevelSelect(1)"}, false},
        {{"2"}, "Level 2", {"LevelSelect(2)"}, false},
        {{"3"}, "Level 3", {"LevelSelect(3)"}, false},
        {{"4"}, "Level 4", {"LevelSelect(4)"}, false},
        {{"5"}, "Level 5", {"LevelSelect(5)"}, false},
        {{"6"}, "Level 6", {"LevelSelect(6)"}, false},
        {{"7"}, "Level 7", {"LevelSelect(7)"}, false},
        {{"8"}, "Level 8", {"LevelSelect(8)"}, false},
        {{"9"}, "Level 9", {"LevelSelect(9)"}, false},
        {{"0"}, "Level 10", {"LevelSelect(10)"}, false},
    };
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
    return m;
}

std::vector<std::string> keyboardMapProblems(const KeyboardMap& map) {
    std::vector<std::string> problems;
    for (const Shortcut& s : map.shortcuts) {
        for (std::string op : s.operations) {
            const std::string named = op;
            std::optional<std::string> arg;
            if (const size_t open = op.find('('); open != std::string::npos && op.back() == ')') {
                arg = op.substr(open + 1, op.size() - open - 2);
                op.resize(open);
            }
            bool found = false;
            auto fits = [&](const ClassInfo& c) {
                for (const OperationInfo& o : c.ops)
                    if (o.name == op && (!arg || parseArg(o.param, *arg))) return true;
                return false;
            };
            if (const size_t dot = op.find('.'); dot != std::string::npos) {
                const std::string cls = op.substr(0, dot);
                op = op.substr(dot + 1);
                const ClassInfo* c = Reflection::find(cls);
                found = c && fits(*c);
            } else {
                for (const ClassInfo* c : Reflection::all())
                    if (fits(*c)) {
                        found = true;
                        break;
                    }
            }
            if (!found)
                problems.push_back("keyboard map: key " + (s.keys.empty() ? std::string("?") : s.keys.front()) + " (" +
                                   s.label + ") names " + named + ", which no registered class has");
        }
    }
    return problems;
}

}  // namespace sl::content
