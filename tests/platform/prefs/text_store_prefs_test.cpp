// The preferences over a text store (the browser's local storage in the web build): what a reload
// finds, and what happens to entries and writes the store cannot take.

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>

#include "MapTextStore.h"
#include "platform/core/DebugLog.h"
#include "platform/prefs/TextStorePreferences.h"

namespace sl {
namespace {

// Runs the preferences against a string map that outlives them, so dropping one object and calling
// open() again stands in for a reload. Tests write through the preferences or straight into the
// map, then read back through a fresh object. The refusal flag is shared with the stores that
// open() makes, so setting it mid-test reaches a store already in use. One log serves all the
// objects of a test, so warning counts add up across reopenings.
class TextStorePreferencesTest : public ::testing::Test {
protected:
    std::unique_ptr<TextStorePreferences> open() {
        return std::make_unique<TextStorePreferences>(std::make_unique<test::MapTextStore>(entries_, refuse_), log_);
    }
    size_t warnings(const std::string& part) const {
        size_t n = 0;
        // Counts lines, not occurrences: a line holding the text twice still adds one.
        for (const auto& l : log_.lines()) n += l.find(part) != std::string::npos;
        return n;
    }

    std::shared_ptr<test::MapTextStore::Entries> entries_ = std::make_shared<test::MapTextStore::Entries>();
    std::shared_ptr<bool> refuse_ = std::make_shared<bool>(false);
    DebugLog log_;
};

TEST_F(TextStorePreferencesTest, EveryValueAndItsTypeSurviveAReload) {
    {
        auto p = open();
        p->setInt("cash", 2500);
        p->setInt("levelno", INT_MIN);
        // A third has no finite decimal or binary form, so exact equality later needs stored text
        // with enough digits to restore the same float.
        p->setFloat("tiltsens", 1.0f / 3.0f);
        p->setFloat("music", std::numeric_limits<float>::denorm_min());
        p->setFloat("vehicle", 2.0f);
        p->setInt("vehicle", 1);  // the later type wins
    }
    auto p = open();
    EXPECT_EQ(p->getInt("cash"), 2500);
    EXPECT_EQ(p->getInt("levelno"), INT_MIN);
    EXPECT_EQ(p->getFloat("tiltsens"), 1.0f / 3.0f);
    EXPECT_EQ(p->getFloat("music"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(p->getInt("vehicle"), 1);
    // The key now holds an int, so a float read gives the default passed in, -1, instead of
    // converting 1 to 1.0.
    EXPECT_EQ(p->getFloat("vehicle", -1.0f), -1.0f);
    EXPECT_EQ(warnings("preferences"), 0u);
}

TEST_F(TextStorePreferencesTest, DamagedEntriesReadAsAbsentAndAreReportedOnce) {
    const char* damaged[] = {"",   "i",    "i:",  "i:12x", "i: 12", "i:99999999999", "f:1.5.2",
                             "f:", "f: 1", "x:3", "12",    "I:3",   "i:+3"};
    int n = 0;
    for (const char* text : damaged) (*entries_)["bad" + std::to_string(n++)] = text;
    (*entries_)["cash"] = "i:700";
    (*entries_)["tiltsens"] = "f:-0.25";
    auto p = open();
    EXPECT_EQ(p->getInt("cash"), 700);
    EXPECT_EQ(p->getFloat("tiltsens"), -0.25f);
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(damaged[i]);
        EXPECT_FALSE(p->hasKey("bad" + std::to_string(i)));
    }
    EXPECT_EQ(warnings("damaged"), 1u);
    // The 13 bad entries share one warning that carries their number; the two good entries are not
    // counted in it.
    EXPECT_EQ(warnings(std::to_string(n) + " damaged"), 1u);
    // Left alone until the game writes the key again.
    EXPECT_EQ((*entries_)["bad3"], "i:12x");
    p->setInt("bad3", 4);
    EXPECT_EQ(open()->getInt("bad3"), 4);
}

TEST_F(TextStorePreferencesTest, ARefusedWriteIsKeptForTheSessionAndReportedOnce) {
    auto p = open();
    p->setInt("cash", 100);
    *refuse_ = true;
    p->setInt("cash", 600);
    p->setFloat("tiltsens", 2.0f);
    EXPECT_EQ(p->getInt("cash"), 600);
    EXPECT_EQ(p->getFloat("tiltsens"), 2.0f);
    // Two writes were refused by now, on different keys, yet only one line is logged.
    EXPECT_EQ(warnings("refused"), 1u);
    // What the store did take is what a reload finds.
    EXPECT_EQ(open()->getInt("cash"), 100);
    EXPECT_FALSE(open()->hasKey("tiltsens"));
}

}  // namespace
}  // namespace sl
