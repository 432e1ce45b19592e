#pragma once
// The level countdown: starts when a steering mode is picked and ends the level with time-up.

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace sl {

class GameCompleteScript;

class TimeerScript : public Component {
public:
    // A fresh timer already holds the whole allowance: a first steering choice made while paused
    // starts the countdown without loading it, and must not find the clock at zero.
    // Whole minutes left.
    SL_FIELD(int, min) = 4;
    // Seconds left within the minute.
    SL_FIELD(float, sec) = 59.0f;
    // The object whose text shows the countdown. (Hides Component::time(); use world().time().)
    SL_FIELD(ObjRef, time);
    SL_FIELD(Handle<GameCompleteScript>, gamecond);
    // Root of the on-screen driving controls.
    SL_FIELD(ObjRef, controls);

    // Loads the allowance of 4:59.
    void settime();

    void onFrame() override;
};

}  // namespace sl
