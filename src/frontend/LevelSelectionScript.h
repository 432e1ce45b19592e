#pragma once
// Level selection (build index 3): one button per level, a lock over every level above the
// highest unlocked one, and the chosen level stored before mode selection loads.

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace sl {

class SoundManager;

class LevelSelectionScript : public Component {
public:
    // Child i covers the button of level i + 1.
    SL_FIELD(ObjRef, levelsLock);
    // Child i is the button of level i + 1; the highest unlocked one is the screen's main button.
    SL_FIELD(ObjRef, levels, optional());
    SL_FIELD(Handle<SoundManager>, sound);
    SL_FIELD(ObjRef, lockDialog);
    SL_FIELD(ObjRef, loading);

    void SetLock();
    void LevelSelect(int levelnum);
    void LockClicked();
    void LockDialogeOkBtn(GameObject* obj);
    void Start(GameObject* obj);
    void BackClicked(GameObject* obj);
    void ButtonReleased(GameObject* obj);

    void onStart() override;
    void onFrame() override;
};

}  // namespace sl
