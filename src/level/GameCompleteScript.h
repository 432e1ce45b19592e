#pragma once
// The one place where a level ends: complete, failed or time up. Only the first result of a
// level counts.

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace sl {

class Text;

class GameCompleteScript : public Component {
public:
    ObjRef LevelCompDialog;
    ObjRef LevelFailDialog;
    ObjRef TimeUpDialog;
    ObjRef RateUsDialoge;
    // The level's cash readout, brought up to date when the level pays.
    Handle<Text> cashtext;
    // A result has been shown in this level.
    bool done = false;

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
