#pragma once
// Mode selection: day or night, then a loading bar that fills before the level
// scene of that mode loads.

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace sl {

class Image;
class SoundManager;

class ModeSelection : public Component {
public:
    SL_FIELD(Handle<SoundManager>, sound);
    SL_FIELD(ObjRef, loading);
    // Expected to start empty.
    SL_FIELD(Handle<Image>, loadingbar);

    void DayMode();
    void NightMode();
    void Back();

    void onStart() override;
    void onFrame() override;

private:
    Routine loadlevel(int index);
};

}  // namespace sl
