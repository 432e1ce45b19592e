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
    Handle<SoundManager> sound;
    ObjRef loading;
    // Expected to start empty.
    Handle<Image> loadingbar;

    void DayMode();
    void NightMode();
    void Back();

    void onStart() override;
    void onFrame() override;

private:
    Routine loadlevel(int index);
};

}  // namespace sl
