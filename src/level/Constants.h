#pragma once
// The level flags shared by the scripts of a level scene. They live for the whole process; the
// component's first frame in a level scene clears the ones that must not leak into a new level.

#include "platform/core/Component.h"

namespace sl {

class Constants : public Component {
public:
    // Set by any level result; the back key pauses only while it is false.
    static bool LevelOver;
    // The countdown runs only while it is true; set by the steering-mode choice.
    static bool starttime;
    // Tilt steering.
    static bool tiltcontrol;
    // Wheel steering. Deliberately not cleared at level start: the previous level's choice holds
    // until the player picks a mode again.
    static bool steercontrol;

    void onStart() override;
};

}  // namespace sl
