/*
 * Runs short text scripts against small in-memory worlds and checks the returned status, the
 * printed text, the error text and the state left behind. Most tests go through one fixture, whose
 * `run` builds a fresh runner over a world that lives for the whole test, so fields, started
 * components and log counts carry over from one script to the next. Time moves only when the
 * runner calls the frame callback it was given, which steps the world by a sixtieth of a second.
 * Comparison and tokenizing are static functions and are tested without a world.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/audio/AudioChannel.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/prefs/MemoryPreferences.h"
#include "platform/script/ScriptRunner.h"

namespace {

using sl::ScriptRunner;

// Offers a field of each kind that scripts read or set, and operations that record their argument,
// so a test can check from C++ what a script did.
struct Probe : sl::Component {
    int count = 0;
    int slot = 0;  // names one of the items
    float ratio = 0.5f;
    bool on = false;
    std::string label = "abc";
    sl::ObjRef target;
    std::vector<sl::ObjRef> items;
    std::vector<int> numbers{4, 5};
    // Starts at a value no test passes, so a call that never arrived can be told from a real one.
    int lastArg = -1;
    std::string lastText;
    void Bump() { ++count; }
    void Pick(int i) { lastArg = i; }
    void Say(std::string s) { lastText = std::move(s); }
    // The sign is tested before the cast, since -1 as a size_t would be huge. With the fixture's
    // two items, 0 and 1 pass while -1 and 2 are refused.
    bool isItem(int i) const { return i >= 0 && size_t(i) < items.size(); }
};

// A chatty component: a hundred log lines a frame, as a level writes them.
struct Chatter : sl::Component {
    // Odd numbers write the same text, "tick", and even ones a numbered "tock 0" to "tock 98".
    // That makes 50 of each per frame, which the exact counts in the log test rely on.
    void onFrame() override {
        for (int i = 0; i < 100; ++i) world().log().write(i % 2 ? "tick" : "tock " + std::to_string(i));
    }
};

}  // namespace

SL_REGISTER_CLASS(Chatter) {}

// The `accepts` at the end of the field chain belongs to `slot`, the field just before it. Its
// text is what a refusal appends after the type the field takes.
SL_REGISTER_CLASS(Probe) {
    c.field("count", &Probe::count)
        .field("ratio", &Probe::ratio)
        .field("on", &Probe::on)
        .field("label", &Probe::label)
        .field("target", &Probe::target)
        .field("items", &Probe::items)
        .field("numbers", &Probe::numbers)
        .field("slot", &Probe::slot)
        .accepts(&Probe::isItem, "the index of one of its items");
    c.op("Bump", &Probe::Bump).op("Pick", &Probe::Pick).op("Say", &Probe::Say);
}

namespace {

// `out` and `err` collect text across runs in one test, so a test that looks for a particular
// message empties the stream first.
struct ScriptFixture : ::testing::Test {
    sl::World world;
    std::ostringstream out, err;
    Probe* probe = nullptr;
    int frames = 0;

    void SetUp() override {
        // Scripts that use `set pref` and `expect pref` need this service; it keeps the values in
        // memory.
        world.addService<sl::Preferences>(std::make_unique<sl::MemoryPreferences>());
        sl::GameObject* root = world.createObject("Root");
        // Both children are called Item on purpose: a path needs an index, as in /Root/Item[1], to
        // name the second, and only that one has a Leaf.
        sl::GameObject* a = world.createObject("Item", root);
        sl::GameObject* b = world.createObject("Item", root);
        world.createObject("Leaf", b);
        probe = root->addComponent<Probe>();
        probe->target = a;
        probe->items = {a, b};
    }
    // Returns the script's status: 0 when it ran through, 1 when an expectation did not hold, 2
    // when a line could not be carried out. The name "t" is what messages start with, as in
    // "t:2:". The hooks are left empty, which is why `press` answers that it is not available yet.
    int run(const std::string& text) {
        ScriptRunner r(
            world, {},
            [&] {
                world.runFrame(1.0 / 60);
                ++frames;
            },
            out, err);
        return r.run(text, "t");
    }
};

// Without a device the mix is only made for a script that reads it: anywhere in the script,
// so that the meter holds the second before the line that asks. Any other script leaves the
// sounds unmade, as nobody hears them, while the sources still play on in time.
TEST_F(ScriptFixture, TheMixIsMadeOnlyForAScriptThatReadsIt) {
    struct Case {
        const char* script;
        bool mixed;
    } cases[] = {
        {"frames 30\n", false},
        {"frames 30\nexpect timescale == 1\n", false},
        {"frames 30\nprint audio rms\n", true},
        {"frames 30\nexpect audio clipped < 0.5\n", true},
    };
    // Each case gets its own world and mixer, so metering switched on by one script cannot leak
    // into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        sl::World w;
        auto* mixer = sl::AudioMixer::install(w, std::make_unique<sl::SilentAudioBackend>());
        // Counts how often the recipe is composed; it stays 0 as long as nothing needs the
        // samples.
        int made = 0;
        // Two seconds of a tone, composed on first use.
        auto clip = sl::AudioClip::fromRecipe("tone", 2 * sl::AudioClip::kSampleRate, [&] {
            ++made;
            // A constant level of 0.25 has an RMS of exactly 0.25, so the printed value can be
            // compared as text.
            return std::vector<float>(2 * sl::AudioClip::kSampleRate, 0.25f);
        });
        auto* ch = w.createObject("Radio")->addComponent<sl::AudioChannel>();
        ch->setClip(clip);
        ch->play();
        std::ostringstream o, e;
        ScriptRunner r(
            w, {}, [&] { w.runFrame(1.0 / 60); }, o, e);
        ASSERT_EQ(r.run(c.script, "t"), 0) << e.str();
        EXPECT_EQ(mixer->metering, c.mixed);
        EXPECT_EQ(made, c.mixed ? 1 : 0);
        // Of the two mixed cases only the `print` one writes output; the `expect` on clipping
        // passes silently.
        if (c.mixed && o.str().find("rms") != std::string::npos) {
            EXPECT_EQ(o.str(), "audio rms = 0.25\n");
        }
        // Half a second in: the tone plays on either way, and ends on time.
        EXPECT_TRUE(ch->isPlaying());
        // The same runner goes on from the 30 frames already run: 30 + 60 + 35 = 125 frames, about
        // 2.08 seconds, just past the end of the two-second tone.
        r.runLine("frames 60");
        r.runLine("frames 35");
        EXPECT_FALSE(ch->isPlaying());
    }
}

// Numbers are compared with a small tolerance, which strict order respects too: 0.3 counts as
// equal to 0.30001 and so is not less than it. Vectors are compared number by number with the same
// tolerance, other values as text, and `~` asks whether the text contains the expected part. The
// word "absent" does not pass for zero.
TEST(ScriptCompare, NumbersTextAndVectors) {
    struct Case {
        const char* actual;
        const char* op;
        const char* expected;
        bool holds;
    } cases[] = {
        {"1", "==", "1.00005", true},         {"1", "==", "1.001", false},
        {"0.3", "<", "0.30001", false},       {"2", ">=", "2", true},
        {"True", "==", "True", true},         {"interstitial X", "~", "interstitial", true},
        {"1 2 3", "==", "1 2 3.00001", true}, {"1 2 3", "!=", "1 2 4", true},
        {"abc", "!=", "abd", true},           {"absent", "==", "0", false},
    };
    for (auto& c : cases)
        EXPECT_EQ(ScriptRunner::compare(c.actual, c.op, c.expected), c.holds)
            << c.actual << " " << c.op << " " << c.expected;
}

TEST(ScriptTokenize, QuotesKeepSpaces) {
    // The five tokens are expect, logged, the quoted text, == and 2. The outer quotes go and the
    // escaped inner ones become plain.
    auto t = ScriptRunner::tokenize(R"(expect logged "a b \"c\"" == 2)");
    ASSERT_EQ(t.size(), 5u);
    EXPECT_EQ(t[2], "a b \"c\"");
}

TEST_F(ScriptFixture, FieldsTargetsAndCalls) {
    // The targets show different ways to the same objects: `Probe.items[1]:0` and `#Probe:1:0`
    // both step by child index down to Leaf, which the path names outright. `frames 1` has to come
    // before the calls, because a component that has not started refuses them.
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
                  "frames 1\n"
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
    // 7 from the script's `set field`, plus one from `Bump`.
    EXPECT_EQ(probe->count, 8);
    EXPECT_EQ(probe->lastArg, 3);
    EXPECT_EQ(probe->lastText, "hello there");
    // One frame from `frames 1` and 30 from `wait 0.5` at a sixtieth of a second each.
    EXPECT_EQ(frames, 31);
}

// Status 2 marks lines that cannot be carried out and 1 an expectation that is merely false. The
// cases share one world and their order matters: the first runs a frame, so Probe has started by
// the time the `call` cases reach their own errors. 1e39 is a valid number but beyond what a float
// holds.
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
        {"set field Probe.count many\n", 2, "'many' does not fit Probe.count, which takes an integer"},
        {"set field Probe.ratio nan\n", 2, "'nan' does not fit Probe.ratio, which takes a number"},
        {"set field Probe.ratio 1e39\n", 2, "'1e39' does not fit Probe.ratio"},
        {"set field Probe.slot 2\n", 2,
         "'2' does not fit Probe.slot, which takes an integer: the index of one of its items"},
        {"set field Probe.slot -1\n", 2, "'-1' does not fit Probe.slot"},
        {"expect field Probe.count == 3\n", 1, "t:1: expected field Probe.count == 3, actual: 0"},
        {"press /Root\n", 2, "press: not available yet"},
        {"expect speed == 0\n", 2, "cannot find the player's bus"},
    };
    for (auto& c : cases) {
        // Without this, a message left by an earlier case could satisfy the search below.
        err.str("");
        EXPECT_EQ(run(c.script), c.status) << c.script;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
    EXPECT_EQ(probe->slot, 0) << "a refused value is not written";
    EXPECT_EQ(probe->ratio, 0.5f);
    // 1 is the last valid index for two items, so the check refuses only what lies outside the
    // range.
    EXPECT_EQ(run("set field Probe.slot 1\nexpect field Probe.slot == 1\n"), 0) << err.str();
}

// Numbers that would advance nothing, wrap, or never end are a malformed line, not a run.
TEST_F(ScriptFixture, NonFiniteAndHugeNumbersAreRefused) {
    for (const char* line :
         {"frames 3000000000", "frames 10000000", "frames inf", "frames nan", "frames -1", "frames 1.5", "wait inf",
          "wait nan", "wait 1e300", "wait -0.5", "wait 10000000", "until scene == 0 within inf",
          "until scene == 5 within nan", "until scene == 5 within 1e8", "tilt inf", "tilt nan", "drag /Root 1e300 0"}) {
        err.str("");
        frames = 0;
        EXPECT_EQ(run(std::string("frames 1\n") + line + "\n"), 2) << line;
        // Searching backwards from position 0 can match only at the very start, so this tests a
        // prefix.
        EXPECT_EQ(err.str().rfind("t:2: ", 0), 0u) << line << ": " << err.str();
        EXPECT_EQ(frames, 1) << line;
    }
}

// A script must not be able to drive the terminal through an error message.
TEST_F(ScriptFixture, ControlBytesInMessagesAreEscaped) {
    // The space ends the command word, so the message quotes the control bytes but not "away".
    EXPECT_EQ(run("fly\x1b]0;owned\x07 away\n"), 2);
    EXPECT_EQ(err.str().find('\x1b'), std::string::npos) << err.str();
    EXPECT_EQ(err.str().find('\x07'), std::string::npos);
    EXPECT_NE(err.str().find("unknown command 'fly\\x1b]0;owned\\x07'"), std::string::npos) << err.str();
    EXPECT_EQ(ScriptRunner::printable("a\tb\x7f\xc3\xa9"), "a\\x09b\\x7f\xc3\xa9") << "UTF-8 text stays";

    // Nor through what it prints: the value of a field, or the expression as written.
    out.str("");
    // The second line prints the escaped value; the third has a control byte in the field name
    // itself and stops the script with status 2, adding nothing to the output.
    EXPECT_EQ(run("set field Probe.label \"a\x1b[2Jb\"\nprint field Probe.label\nprint field Probe.label\x07\n"), 2);
    EXPECT_EQ(out.str(), "field Probe.label = a\\x1b[2Jb\n") << err.str();
    EXPECT_EQ(err.str().find('\x07'), std::string::npos) << err.str();
}

// Only a thing that is not there yet makes `until` wait; a malformed target stops the script at once,
// even though its message also starts with "cannot find".
TEST_F(ScriptFixture, UntilWaitsOnlyForWhatIsNotThereYet) {
    EXPECT_EQ(run("until active NoDot == True within 1\n"), 2);
    EXPECT_NE(err.str().find("cannot find NoDot (not a target)"), std::string::npos) << err.str();
    // No frame ran, so the malformed target was refused without waiting out the second it was
    // given.
    EXPECT_EQ(frames, 0);

    err.str("");
    // A well-formed path may still appear, so this waits the full half second, 30 frames, and then
    // fails as an unmet expectation with status 1.
    EXPECT_EQ(run("until active /Root/Later == True within 0.5\n"), 1);
    EXPECT_NE(err.str().find("actual: cannot find /Root/Later"), std::string::npos) << err.str();
    EXPECT_EQ(frames, 30);
}

// Operations rely on what the component's first frame set up.
TEST_F(ScriptFixture, CallBeforeTheFirstFrameIsRefused) {
    EXPECT_EQ(run("call Probe.Bump\n"), 2);
    EXPECT_NE(err.str().find("t:1: Probe has not started yet"), std::string::npos) << err.str();
    EXPECT_EQ(probe->count, 0);
    // The refused call changed nothing, so after one frame the count goes from 0 to 1.
    EXPECT_EQ(run("frames 1\ncall Probe.Bump\n"), 0) << err.str();
    EXPECT_EQ(probe->count, 1);
}

// The log keeps a window of lines; a script's counts since its last clear stay exact past it.
TEST_F(ScriptFixture, LoggedCountsStayExactBeyondTheLogWindow) {
    world.createObject("Chatter")->addComponent<Chatter>();
    // 200 frames of 50 lines give 10000 of each kind. After the clear, one frame gives 50 ticks,
    // and "tock 9" is found in tock 90, 92, 94, 96 and 98; 9 itself is odd and writes "tick".
    EXPECT_EQ(run("frames 200\n"
                  "expect logged \"tick\" == 10000\n"
                  "expect logged~ tock == 10000\n"
                  "log clear\n"
                  "frames 1\n"
                  "expect logged tick == 50\n"
                  "expect logged~ \"tock 9\" == 5\n"),
              0)
        << err.str();
    // By now 20100 lines have been written, yet the log holds no more than twice its window, so
    // the counts above cannot come from the kept lines alone unless the window is that large.
    EXPECT_LE(world.log().lines().size(), 2 * sl::DebugLog::kDefaultWindow);
}

TEST_F(ScriptFixture, PrintWritesExpressionAndValue) {
    world.log().write("hello world");
    world.log().write("hello world");
    // The lines were logged before `run` built its runner and still count, until `log clear`
    // brings the count to 0. Each expression is echoed as written, quotes included.
    EXPECT_EQ(run("print logged \"hello world\"\nprint logged~ hello\nprint scene\nlog clear\nprint logged~ hello\n"),
              0);
    EXPECT_EQ(out.str(), "logged \"hello world\" = 2\nlogged~ hello = 2\nscene = -1\nlogged~ hello = 0\n");
}

}  // namespace
