#pragma once
// The one place where a level ends: complete, failed or time up. Only the first result of a
// level counts.

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace sl {

class Text;

class GameCompleteScript : public Component {
public:
    // Cash a completed level pays.
    static constexpr int kLevelReward = 1500;

    SL_FIELD(ObjRef, LevelCompDialog);
    SL_FIELD(ObjRef, LevelFailDialog);
    SL_FIELD(ObjRef, TimeUpDialog);
    SL_FIELD(ObjRef, RateUsDialoge);
    // The level's cash readout, brought up to date when the level pays.
    SL_FIELD(Handle<Text>, cashtext, optional());
    // A result has been shown in this level.
    SL_FIELD(bool, done) = false;

    void LevelComplete();
    void LevelFail();
    void TimeUp();
    // Fails the level 1.2 s of game time later.
    void gameFail();

    void onStart() override;

private:
    void endLevel(ObjRef& dialog);
};

}  // namespace sl
