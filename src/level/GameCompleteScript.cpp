/*
 * Ends a level with one result, stores the pay and progress of a completed one, and freezes the
 * game behind the result's dialog. LevelFail and TimeUp share endLevel, while LevelComplete runs
 * its own path because it also writes the preferences. Both paths test done on entry and set it
 * once the dialog is up, so a later result in the same level returns at once. The freeze is a time
 * scale of 0, and nothing here sets it back.
 */
#include "level/GameCompleteScript.h"

#include <string>

#include "ads/AdsManager.h"
#include "level/Cash.h"
#include "level/Constants.h"
#include "level/Levels.h"
#include "level/PrefKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Text.h"

namespace sl {

namespace {
constexpr int kRateUsEvery = 2;

// A result reached during the wait stands: LevelFail then finds done set and returns. The same
// test absorbs a second gameFail.
Routine failLater(GameCompleteScript* self) {
    co_await wait(1.2);
    self->LevelFail();
}
}  // namespace

void GameCompleteScript::onStart() {
    done = false;
    auto* prefs = world().service<Preferences>();
    // A stored counter is kept, so a -1 survives the start of each level.
    if (!prefs->hasKey(PrefKeys::rateuscounter)) prefs->setInt(PrefKeys::rateuscounter, 0);
}

void GameCompleteScript::LevelComplete() {
    if (done) return;
    auto* prefs = world().service<Preferences>();
    Constants::LevelOver = true;
    bool askRateUs = false;
    {
        // The reward, the next level and the counter are one change: a kill or a failed write
        // never leaves the reward paid and the next level locked.
        Together together(*prefs);
        addCash(*prefs, kLevelReward);
        int level = prefs->getInt(PrefKeys::levelno);
        if (level == kLastLevel) {
            // After level 15 the game returns to level 1, and unlocklevelno stays as it is.
            prefs->setInt(PrefKeys::levelno, 1);
        } else {
            prefs->setInt(PrefKeys::unlocklevelno, level + 1);
            prefs->setInt(PrefKeys::levelno, level + 1);
        }
        int counter = prefs->getInt(PrefKeys::rateuscounter);
        if (counter != -1) {
            ++counter;
            // A stored 0 becomes 1 and is written back; at the next completion 1 becomes 2, which
            // asks and restarts the count at 0.
            askRateUs = counter == kRateUsEvery;
            prefs->setInt(PrefKeys::rateuscounter, askRateUs ? 0 : counter);
        }
    }
    if (cashtext) cashtext->text = std::to_string(prefs->getInt(PrefKeys::cash));
    if (LevelCompDialog) LevelCompDialog->setActive(true);
    world().setTimeScale(0);
    if (auto* ads = AdsManager::instance(world())) ads->ShowInterstitial();
    if (askRateUs && RateUsDialoge) RateUsDialoge->setActive(true);
    if (auto* ads = AdsManager::instance(world())) ads->Show_mRecBanner();
    done = true;
}

void GameCompleteScript::LevelFail() { endLevel(LevelFailDialog); }

void GameCompleteScript::TimeUp() { endLevel(TimeUpDialog); }

// Writes no preference, so levelno still names the level just lost.
void GameCompleteScript::endLevel(ObjRef& dialog) {
    if (done) return;
    if (auto* ads = AdsManager::instance(world())) ads->ShowInterstitial();
    if (dialog) dialog->setActive(true);
    Constants::LevelOver = true;
    world().setTimeScale(0);
    done = true;
    if (auto* ads = AdsManager::instance(world())) ads->Show_mRecBanner();
}

void GameCompleteScript::gameFail() { startRoutine(failLater(this)); }

}  // namespace sl

using sl::GameCompleteScript;

SL_REGISTER_CLASS(GameCompleteScript) {
    c.op("LevelComplete", &GameCompleteScript::LevelComplete);
    c.op("LevelFail", &GameCompleteScript::LevelFail);
    c.op("TimeUp", &GameCompleteScript::TimeUp);
    c.op("gameFail", &GameCompleteScript::gameFail);
}
