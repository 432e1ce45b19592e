// "Class.Operation(ARG)" is read and written in one place, and a bound argument of any kind is
// written the one way every reader of such a name compares it.

#include <gtest/gtest.h>

#include "platform/core/OperationRef.h"

namespace sl {
namespace {

TEST(OperationRef, ReadsEveryShapeAndWritesItBack) {
    struct Case {
        const char* text;
        const char* cls;
        const char* op;
        const char* arg;  // null: none named
    };
    const Case cases[] = {
        {"Play", "", "Play", nullptr},
        {"vehicleSelection.Play", "vehicleSelection", "Play", nullptr},
        {"LevelSelect(3)", "", "LevelSelect", "3"},
        {"LevelSelectionScript.LevelSelect(10)", "LevelSelectionScript", "LevelSelect", "10"},
        {"Shop.Name(a.b)", "Shop", "Name", "a.b"},  // a dot in the argument is the argument's
        {"Op()", "", "Op", ""},
    };
    for (const Case& c : cases) {
        const auto r = OperationRef::parse(c.text);
        ASSERT_TRUE(r) << c.text;
        EXPECT_EQ(r->className, c.cls) << c.text;
        EXPECT_EQ(r->operation, c.op) << c.text;
        EXPECT_EQ(r->argument.has_value(), c.arg != nullptr) << c.text;
        if (c.arg) {
            EXPECT_EQ(*r->argument, c.arg) << c.text;
        }
        EXPECT_EQ(r->text(), c.text);
    }
    for (const char* bad : {"", ".Play", "Shop.", "Play(3", "(3)"}) EXPECT_FALSE(OperationRef::parse(bad)) << bad;
}

TEST(OperationRef, MatchesByClassOperationAndTheArgumentAsABindingWritesIt) {
    EXPECT_EQ(argumentText(Arg{}), "");
    EXPECT_EQ(argumentText(Arg(7)), "7");
    EXPECT_EQ(argumentText(Arg(0.5f)), "0.5");
    EXPECT_EQ(argumentText(Arg(true)), "True");
    EXPECT_EQ(argumentText(Arg(std::string("x y"))), "x y");
    const auto any = *OperationRef::parse("Play");
    const auto qualified = *OperationRef::parse("Menu.Play");
    const auto withArg = *OperationRef::parse("Menu.Play(True)");
    EXPECT_TRUE(any.matches("Shop", "Play", "3"));
    EXPECT_FALSE(any.matches("Shop", "Pause", ""));
    EXPECT_FALSE(qualified.matches("Shop", "Play", ""));
    EXPECT_TRUE(qualified.matches("Menu", "Play", "False"));
    EXPECT_TRUE(withArg.matches("Menu", "Play", argumentText(Arg(true))));
    EXPECT_FALSE(withArg.matches("Menu", "Play", argumentText(Arg(false))));
    EXPECT_FALSE(withArg.matches("Menu", "Play", ""));
}

}  // namespace
}  // namespace sl
