// What every preferences store promises, run against each of them.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/core/DebugLog.h"
#include "platform/prefs/MapTextStore.h"
#include "platform/prefs/MemoryPreferences.h"
#include "platform/prefs/SqlitePreferences.h"
#include "platform/prefs/TextStorePreferences.h"

namespace sl {
namespace {

// The fixture below needs only a default-constructible type with a member named prefs, so a
// further store joins the tests through a wrapper like these and an entry in Stores.
struct MemoryStore {
    MemoryPreferences prefs;
};

// The order of the members matters: prefs is built from dir and log, and is destroyed before
// either of them.
struct SqliteStore {
    test::TempDir dir;
    DebugLog log;
    SqlitePreferences prefs{dir.file("prefs.sqlite"), log};
};

struct TextStoreStore {
    DebugLog log;
    TextStorePreferences prefs{std::make_unique<test::MapTextStore>(), log};
};

// gtest builds a new fixture for each test, so each one starts with an empty store. Tests must
// write this->prefs(), because the base class depends on the type parameter.
template <class Store>
class PreferencesContract : public ::testing::Test {
protected:
    Preferences& prefs() { return store_.prefs; }
    Store store_;
};

struct StoreNames {
    template <class T>
    static std::string GetName(int) {
        // The name becomes part of the test id, as in PreferencesContract/Sqlite, in place of a
        // bare index.
        if (std::is_same_v<T, MemoryStore>) return "Memory";
        return std::is_same_v<T, SqliteStore> ? "Sqlite" : "TextStore";
    }
};

using Stores = ::testing::Types<MemoryStore, SqliteStore, TextStoreStore>;
TYPED_TEST_SUITE(PreferencesContract, Stores, StoreNames);

// Keys that share prefixes, differ only in case, or carry quoting and non-ASCII text.
const std::vector<std::string> kAwkwardKeys = {"vehicle", "vehicle0lock", "Vehicle", "", "'; DROP TABLE prefs; --",
                                               "a\"b?",   "ключ"};

TYPED_TEST(PreferencesContract, AbsentKeysReadZeroOrTheGivenDefault) {
    this->prefs().setInt("cash", 1500);
    // "cas" is the stored key cut short and "cash " is the same key with a space added, so a
    // lookup that matched prefixes or trimmed its keys would find 1500 here.
    for (const std::string key : {"levelno", "tiltsens", "cas", "cash "}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(this->prefs().hasKey(key));
        EXPECT_EQ(this->prefs().getInt(key), 0);
        EXPECT_EQ(this->prefs().getInt(key, -7), -7);
        EXPECT_EQ(this->prefs().getFloat(key), 0.0f);
        EXPECT_EQ(this->prefs().getFloat(key, 1.25f), 1.25f);
        EXPECT_EQ(this->prefs().describe(key), "absent");
    }
}

TYPED_TEST(PreferencesContract, StoredValueWinsOverTheDefault) {
    // A stored zero is a value, not an absent key.
    for (int v : {0, 1, -1, 1500, INT_MAX, INT_MIN}) {
        this->prefs().setInt("cash", v);
        EXPECT_EQ(this->prefs().getInt("cash"), v);
        // Without this default a lost zero would go unnoticed: getInt gives 0 for an absent key
        // too, while a missing value would give 42 here.
        EXPECT_EQ(this->prefs().getInt("cash", 42), v);
        EXPECT_TRUE(this->prefs().hasKey("cash"));
    }
    // The comparisons are exact. The largest float and the smallest one above zero would show a
    // store that rounds, overflows or flushes to zero on the way.
    for (float v :
         {0.0f, 1.0f, -0.5f, 0.1f, std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min()}) {
        this->prefs().setFloat("tiltsens", v);
        EXPECT_EQ(this->prefs().getFloat("tiltsens"), v);
        EXPECT_EQ(this->prefs().getFloat("tiltsens", 9.0f), v);
    }
}

TYPED_TEST(PreferencesContract, OverwriteKeepsOnlyTheLatestValue) {
    this->prefs().setInt("levelno", 3);
    this->prefs().setInt("levelno", 15);
    this->prefs().setInt("levelno", 1);
    EXPECT_EQ(this->prefs().getInt("levelno"), 1);
    EXPECT_EQ(this->prefs().describe("levelno"), "1");
}

TYPED_TEST(PreferencesContract, AwkwardKeysAreKeptApart) {
    // All the keys are written before one is read, so two keys that fall together show as a wrong
    // number: if "Vehicle" were stored as "vehicle", the first key would read 102 instead of 100.
    for (size_t i = 0; i < kAwkwardKeys.size(); ++i) this->prefs().setInt(kAwkwardKeys[i], static_cast<int>(i) + 100);
    for (size_t i = 0; i < kAwkwardKeys.size(); ++i) {
        SCOPED_TRACE(kAwkwardKeys[i]);
        EXPECT_TRUE(this->prefs().hasKey(kAwkwardKeys[i]));
        EXPECT_EQ(this->prefs().getInt(kAwkwardKeys[i]), static_cast<int>(i) + 100);
    }
}

TYPED_TEST(PreferencesContract, AKeyHasTheTypeOfItsLastWrite) {
    this->prefs().setInt("tiltsens", 2);
    this->prefs().setFloat("tiltsens", 1.5f);
    EXPECT_EQ(this->prefs().getFloat("tiltsens"), 1.5f);
    // A read of the other type converts nothing: 1.5 does not read as 1, but as if the key were
    // absent, giving 0 or the default passed in. hasKey and describe answer for the key whatever
    // its type.
    EXPECT_EQ(this->prefs().getInt("tiltsens"), 0);
    EXPECT_EQ(this->prefs().getInt("tiltsens", 8), 8);
    EXPECT_TRUE(this->prefs().hasKey("tiltsens"));
    EXPECT_EQ(this->prefs().describe("tiltsens"), "1.5");

    this->prefs().setInt("tiltsens", 3);
    EXPECT_EQ(this->prefs().getInt("tiltsens"), 3);
    EXPECT_EQ(this->prefs().getFloat("tiltsens"), 0.0f);
    EXPECT_EQ(this->prefs().getFloat("tiltsens", 0.75f), 0.75f);
    EXPECT_EQ(this->prefs().describe("tiltsens"), "3");
}

TYPED_TEST(PreferencesContract, DescribePrintsIntsInDecimal) {
    const struct {
        int value;
        const char* text;
    } cases[] = {{0, "0"}, {1500, "1500"}, {-1, "-1"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
    for (const auto& c : cases) {
        this->prefs().setInt("k", c.value);
        EXPECT_EQ(this->prefs().describe("k"), c.text);
    }
}

// The text has just enough digits to give the same float again: 0.1 needs one, while a third needs
// eight. Reading it back with stof checks this independently of the expected strings.
TYPED_TEST(PreferencesContract, DescribePrintsFloatsAsShortestRoundTripText) {
    const struct {
        float value;
        const char* text;
    } cases[] = {{1.0f, "1"},
                 {0.0f, "0"},
                 {0.1f, "0.1"},
                 {-2.5f, "-2.5"},
                 {1.0f / 3.0f, "0.33333334"},
                 {16777216.0f, "16777216"},
                 {1e-7f, "1e-07"},
                 {std::numeric_limits<float>::max(), "3.4028235e+38"}};
    for (const auto& c : cases) {
        this->prefs().setFloat("k", c.value);
        std::string text = this->prefs().describe("k");
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(std::stof(text), c.value) << text << " does not read back";
    }
}

// A NaN tilt sensitivity left tilt steering dead: no setting means anything at such a value.
TYPED_TEST(PreferencesContract, NonFiniteFloatsReadAsNotStored) {
    const float cases[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity()};
    for (float v : cases) {
        this->prefs().setFloat("tiltsens", v);
        EXPECT_EQ(this->prefs().getFloat("tiltsens", 1.0f), 1.0f) << v;
        EXPECT_EQ(this->prefs().getFloat("tiltsens"), 0.0f) << v;
        // hasKey has to agree with the getters, so that code which asks first also ends up with
        // its default.
        EXPECT_FALSE(this->prefs().hasKey("tiltsens")) << v;
        EXPECT_EQ(this->prefs().describe("tiltsens"), "absent") << v;
    }
    // The same key took all the bad values, and a finite one must still bring it back.
    this->prefs().setFloat("tiltsens", 1.5f);
    EXPECT_EQ(this->prefs().getFloat("tiltsens"), 1.5f);
}

TYPED_TEST(PreferencesContract, ChangesSetTogetherAllTakeEffect) {
    this->prefs().setInt("cash", 5000);
    // One call mixes a key that exists with new ones, and ints with a float. The cash of 5000 must
    // give way to 1000 like after a plain set.
    this->prefs().setTogether({{"cash", 1000}, {"vehicle2lock", 1}, {"tiltsens", 0.75f}});
    EXPECT_EQ(this->prefs().getInt("cash"), 1000);
    EXPECT_EQ(this->prefs().getInt("vehicle2lock"), 1);
    EXPECT_EQ(this->prefs().getFloat("tiltsens"), 0.75f);
}

}  // namespace
}  // namespace sl
