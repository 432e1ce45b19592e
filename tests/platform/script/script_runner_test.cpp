#include <gtest/gtest.h>

#include <sstream>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/prefs/MemoryPreferences.h"
#include "platform/script/ScriptRunner.h"

namespace {

using sl::ScriptRunner;

struct Probe : sl::Component {
    int count = 0;
    float ratio = 0.5f;
    bool on = false;
    std::string label = "abc";
    sl::ObjRef target;
    std::vector<sl::ObjRef> items;
    std::vector<int> numbers{4, 5};
    int lastArg = -1;
    std::string lastText;
    void Bump() { ++count; }
    void Pick(int i) { lastArg = i; }
    void Say(std::string s) { lastText = std::move(s); }
};

}  // namespace

SL_REGISTER_CLASS(Probe) {
    c.field("count", &Probe::count)
        .field("ratio", &Probe::ratio)
        .field("on", &Probe::on)
        .field("label", &Probe::label)
        .field("target", &Probe::target)
        .field("items", &Probe::items)
        .field("numbers", &Probe::numbers);
    c.op("Bump", &Probe::Bump).op("Pick", &Probe::Pick).op("Say", &Probe::Say);
}

namespace {

struct ScriptFixture : ::testing::Test {
    sl::World world;
    std::ostringstream out, err;
    Probe* probe = nullptr;
    int frames = 0;

    void SetUp() override {
        world.addService<sl::Preferences>(std::make_unique<sl::MemoryPreferences>());
        sl::GameObject* root = world.createObject("Root");
        sl::GameObject* a = world.createObject("Item", root);
        sl::GameObject* b = world.createObject("Item", root);
        world.createObject("Leaf", b);
        probe = root->addComponent<Probe>();
        probe->target = a;
        probe->items = {a, b};
    }
    int run(const std::string& text) {
        ScriptRunner r(world, {}, [&] { world.runFrame(1.0 / 60); ++frames; }, out, err);
        return r.run(text, "t");
    }
};

TEST(ScriptCompare, NumbersTextAndVectors) {
    struct Case {
        const char* actual;
        const char* op;
        const char* expected;
        bool holds;
    } cases[] = {
        {"1", "==", "1.00005", true},    {"1", "==", "1.001", false},  {"0.3", "<", "0.30001", false},
        {"2", ">=", "2", true},          {"True", "==", "True", true}, {"interstitial X", "~", "interstitial", true},
        {"1 2 3", "==", "1 2 3.00001", true}, {"1 2 3", "!=", "1 2 4", true}, {"abc", "!=", "abd", true},
        {"absent", "==", "0", false},
    };
    for (auto& c : cases)
        EXPECT_EQ(ScriptRunner::compare(c.actual, c.op, c.expected), c.holds) << c.actual << " " << c.op << " " << c.expected;
}

TEST(ScriptTokenize, QuotesKeepSpaces) {
    auto t = ScriptRunner::tokenize(R"(expect logged "a b \"c\"" == 2)");
    ASSERT_EQ(t.size(), 5u);
    EXPECT_EQ(t[2], "a b \"c\"");
}

TEST_F(ScriptFixture, FieldsTargetsAndCalls) {
    EXPECT_EQ(run("set field Probe.count 7\n"
                  "expect field Probe.count == 7\n"
                  "set field Probe.on True\n"
                  "expect field Probe.on == True\n"
                  "set field Probe.label \"two words\"\n"
                  "expect field Probe.label == \"two words\"\n"
                  "expect field Probe.numbers[1] == 5\n"
                  "expect active Probe.target == True\n"
                  "expect active Probe.items[1]:0 == True\n"
                  "expect active /Root/Item[1]/Leaf == True\n"
                  "expect active #Probe:1:0 == True\n"
                  "call Probe.Bump\n"
                  "call Probe.Pick 3\n"
                  "call Probe.Say hello there\n"
                  "set pref cash 20\n"
                  "set pref tiltsens 1.5\n"
                  "expect pref cash == 20\n"
                  "expect pref tiltsens == 1.5\n"
                  "wait 0.5\n"),
              0)
        << err.str();
    EXPECT_EQ(probe->count, 8);
    EXPECT_EQ(probe->lastArg, 3);
    EXPECT_EQ(probe->lastText, "hello there");
    EXPECT_EQ(frames, 30);
}

TEST_F(ScriptFixture, ErrorsAndFailures) {
    struct Case {
        const char* script;
        int status;
        const char* message;
    } cases[] = {
        {"frames 1\nfly away\n", 2, "t:2: unknown command 'fly'"},
        {"expect active /Nowhere == True\n", 2, "t:1: cannot find /Nowhere"},
        {"expect active Probe.items[5] == True\n", 2, "index out of range"},
        {"call Probe.Pick seven\n", 2, "Probe.Pick does not take 'seven'"},
        {"call Probe.Jump\n", 2, "Probe has no operation Jump"},
        {"set field Probe.count many\n", 2, "'many' does not fit Probe.count"},
        {"expect field Probe.count == 3\n", 1, "t:1: expected field Probe.count == 3, actual: 0"},
        {"press /Root\n", 2, "press: not available yet"},
        {"expect speed == 0\n", 2, "cannot find the player's bus"},
    };
    for (auto& c : cases) {
        err.str("");
        EXPECT_EQ(run(c.script), c.status) << c.script;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
}

TEST_F(ScriptFixture, PrintWritesExpressionAndValue) {
    world.log().write("hello world");
    world.log().write("hello world");
    EXPECT_EQ(run("print logged \"hello world\"\nprint logged~ hello\nprint scene\nlog clear\nprint logged~ hello\n"), 0);
    EXPECT_EQ(out.str(), "logged \"hello world\" = 2\nlogged~ hello = 2\nscene = -1\nlogged~ hello = 0\n");
}

}  // namespace
