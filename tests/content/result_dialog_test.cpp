// The completion dialog's breakdown: the stars the time left earns, and the lines it shows when a
// level of the shipped scene completes.

#include <gtest/gtest.h>

#include <string>

#include "LevelSceneFixture.h"
#include "level/GameCompleteScript.h"
#include "level/PrefKeys.h"
#include "level/ResultBreakdown.h"
#include "level/TimeerScript.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

namespace sl::test {
namespace {

TEST(ResultStars, TheTimeLeftEarnsOneToThreeStars) {
    struct Case {
        int minutes;
        float seconds;
        int left, stars;
    };
    // The clock shows 04:58 at the start; each of its minutes lasts 58 s; half of 290 s is 145.
    for (Case k : {Case{4, 59.0f, 290, 3}, Case{2, 30.2f, 145, 3}, Case{2, 29.9f, 144, 2}, Case{1, 16.0f, 73, 2},
                   Case{1, 15.5f, 72, 1}, Case{0, 0.4f, 0, 1}, Case{0, 1.2f, 0, 1}}) {
        SCOPED_TRACE(std::to_string(k.minutes) + " min " + std::to_string(k.seconds) + " s");
        EXPECT_EQ(ResultBreakdown::secondsLeft(k.minutes, k.seconds), k.left);
        EXPECT_EQ(ResultBreakdown::starsFor(k.left), k.stars);
    }
}

class ResultDialog : public LevelSceneFixture {};

TEST_F(ResultDialog, ShowsTheTimeLeftTheServiceAndThePayWhenTheLevelCompletes) {
    load(kDayLevelScene, 3);
    frames(2);
    auto* result = world.findComponents<GameCompleteScript>().at(0);
    auto* timer = world.findComponents<TimeerScript>().at(0);
    ASSERT_FALSE(result->LevelCompDialog->activeSelf());
    auto* sheet = result->LevelCompDialog->getComponent<ResultBreakdown>();
    ASSERT_NE(sheet, nullptr);
    timer->min = 1;
    timer->sec = 20.6f;
    busWorking()->taskTotal = 2;
    // Two figures rode in; one still tagged as waiting is not counted.
    GameObject* riders = bus()->find("passengers");
    ASSERT_NE(riders, nullptr);
    for (const char* tag : {"inbuspassenger", "inbuspassenger", "passenger"})
        world.createObject("Rider", riders)->setTag(tag);
    const int cash = prefs->getInt(PrefKeys::cash);
    result->LevelComplete();
    frame();
    EXPECT_EQ(prefs->getInt(PrefKeys::cash), cash + GameCompleteScript::kLevelReward) << "the pay is unchanged";
    EXPECT_EQ(prefs->getInt(PrefKeys::levelno), 4);
    EXPECT_EQ(sheet->timeText->text, "01:20");
    EXPECT_EQ(sheet->stopsText->text, "2");
    EXPECT_EQ(sheet->passengersText->text, "2");
    EXPECT_EQ(sheet->payText->text, "+1500");
    ASSERT_EQ(sheet->stars.size(), 3u);
    // 58 + 19 = 77 s of 290: two stars.
    EXPECT_TRUE(sheet->stars[0]->activeSelf());
    EXPECT_TRUE(sheet->stars[1]->activeSelf());
    EXPECT_FALSE(sheet->stars[2]->activeSelf());
}

}  // namespace
}  // namespace sl::test
