// The game's keyboard map: every operation it names is one a registered class has, and a key is
// bound once, never to a key the game reads itself.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/KeyboardMap.h"
#include "platform/device/InputState.h"

namespace sl {
namespace {

TEST(KeyboardMap, EveryOperationHasOneKeyAndNoKeyTheGameReadsItself) {
    const std::set<std::string> reserved = {"Left",        "Right",        "A",  "D",   "Escape", "Return",
                                            "LeftControl", "RightControl", "F1", "F10", "F11"};
    std::set<std::string> keysSeen, opsSeen;
    for (const Shortcut& s : content::keyboardMap().shortcuts) {
        ASSERT_FALSE(s.keys.empty()) << s.label;
        for (const std::string& k : s.keys) {
            EXPECT_TRUE(InputState::isKeyName(k)) << k << " is not a key the input state knows";
            EXPECT_FALSE(reserved.count(k)) << k << " is read by the game itself";
            EXPECT_TRUE(keysSeen.insert(k).second) << k << " is bound twice";
        }
        for (const std::string& op : s.operations) EXPECT_TRUE(opsSeen.insert(op).second) << op << " has two keys";
    }
    for (const char* driving : {"W", "Up", "S", "Down", "Space", "H", "E", "C", "M", "Z", "X", "V"})
        EXPECT_TRUE(keysSeen.count(driving)) << driving;
}

TEST(KeyboardMap, EveryOperationItNamesIsRegistered) {
    EXPECT_EQ(content::keyboardMapProblems(content::keyboardMap()), std::vector<std::string>{});
}

// A rename on either side leaves a key dead without a word; the check names each such operation.
TEST(KeyboardMap, MisspeltOperationsAreReported) {
    struct Case {
        std::string from, to;
    };
    const Case cases[] = {
        {"ParkingSignal", "ParkinSignal"},                   // plain operation
        {"vehicleSelection.Play", "vehicleSelection.Plya"},  // class-qualified
        {"vehicleSelection.Play", "vehicleSelectoin.Play"},  // misspelt class
        {"LevelSelect(3)", "LevelSelect(three)"},            // an argument the operation cannot take
        {"LevelSelect(3)", "LevelSelect(03)"},               // reads as 3, but no binding writes it so
        {"LevelSelect(3)", "LevelSelect(3"},                 // not a name at all
    };
    for (const Case& c : cases) {
        KeyboardMap map = content::keyboardMap();
        bool replaced = false;
        for (Shortcut& s : map.shortcuts)
            for (std::string& op : s.operations)
                if (op == c.from) {
                    op = c.to;
                    replaced = true;
                }
        ASSERT_TRUE(replaced) << c.from << " is not in the map";
        const auto problems = content::keyboardMapProblems(map);
        ASSERT_EQ(problems.size(), 1u) << c.to;
        EXPECT_NE(problems[0].find(c.to), std::string::npos) << problems[0];
    }
}

}  // namespace
}  // namespace sl
