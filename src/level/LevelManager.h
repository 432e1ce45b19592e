#pragma once
// Level start: shows the cash, the objective dialog and draws the level's stops from the
// candidate stops under `parkingpos`.

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace sl {

class Text;

class LevelManager : public Component {
public:
    // Objective dialog (inactive in the scene).
    SL_FIELD(ObjRef, objectivedialoge);
    // Stop container: each child is a candidate stop, inactive in the scene.
    SL_FIELD(ObjRef, parkingpos);
    // In-level cash text.
    SL_FIELD(Handle<Text>, cashtext);
    // The last index drawn.
    SL_FIELD(int, rand) = 0;

    // The stop drawn last; the leaving figures head for it and the bay check keeps it active.
    static ObjRef lastparking;
    // Number of stops in the level; the stop whose count reaches it ends the level.
    static int TotalsParking;

    // Activates `num` distinct stops drawn at random.
    void SetParking(int num);

    void onStart() override;
};

}  // namespace sl
