// What the player is told about saving: nothing while all is well, why while progress is not
// saved, and for a few seconds that it is saved again.

#include <gtest/gtest.h>

#include <string>

#include "platform/prefs/MemoryPreferences.h"
#include "platform/prefs/SaveNotice.h"

namespace sl {
namespace {

// Drives a SaveNotice over a store whose save problem the test sets by hand, so no disk has to
// fail. Values go to the in-memory store m, while saveProblem() returns the public problem string,
// empty when saving works. Each step changes that string if needed, passes a time to update(),
// then reads text() and warning(); since the time is an argument, nothing has to sleep.
class StoreWithProblems final : public Preferences {
public:
    int getInt(const std::string& k) const override { return m.getInt(k); }
    int getInt(const std::string& k, int d) const override { return m.getInt(k, d); }
    void setInt(const std::string& k, int v) override { m.setInt(k, v); }
    float getFloat(const std::string& k) const override { return m.getFloat(k); }
    float getFloat(const std::string& k, float d) const override { return m.getFloat(k, d); }
    void setFloat(const std::string& k, float v) override { m.setFloat(k, v); }
    bool hasKey(const std::string& k) const override { return m.hasKey(k); }
    std::string describe(const std::string& k) const override { return m.describe(k); }
    std::string saveProblem() const override { return problem; }

    MemoryPreferences m;
    std::string problem;
};

TEST(SaveNotice, SaysWhyUntilSavingWorksAndThenThatItDoesForAFewSeconds) {
    StoreWithProblems store;
    SaveNotice notice(store);
    notice.update(0);
    EXPECT_EQ(notice.text(), "") << "nothing is said while all is well";

    store.problem = "disk full";
    notice.update(1);
    EXPECT_EQ(notice.text(), "Progress cannot be saved: disk full");
    EXPECT_TRUE(notice.warning());
    notice.update(100);
    EXPECT_EQ(notice.text(), "Progress cannot be saved: disk full") << "shown for as long as it lasts";

    // One reason gives way to another with no empty spell between, so the text has to follow the
    // current reason, not the first one seen.
    store.problem = "save file in use by another program";
    notice.update(101);
    EXPECT_EQ(notice.text(), "Progress cannot be saved: save file in use by another program");

    store.problem.clear();
    notice.update(102);
    EXPECT_EQ(notice.text(), "Progress is saved again");
    EXPECT_FALSE(notice.warning());
    // The all-clear starts with the update at 102, and its end is exclusive: 0.1 before the limit
    // it still shows, exactly at the limit it is gone.
    notice.update(102 + SaveNotice::kSavedAgainSeconds - 0.1);
    EXPECT_EQ(notice.text(), "Progress is saved again");
    notice.update(102 + SaveNotice::kSavedAgainSeconds);
    EXPECT_EQ(notice.text(), "");

    // A new problem during the all-clear replaces it at once.
    store.problem = "save folder is read-only";
    // This update has to see the problem, or clearing it would leave no all-clear at 201 to
    // interrupt.
    notice.update(200);
    store.problem.clear();
    notice.update(201);
    store.problem = "disk full";
    notice.update(202);
    EXPECT_EQ(notice.text(), "Progress cannot be saved: disk full");
}

}  // namespace
}  // namespace sl
