#pragma once
// The main menu (build index 1): play, the settings dialog, the links of the ad service and the
// exit dialog, which the back key toggles. The banner ad comes up half a second after the menu.

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace sl {

class SoundManager;

class MainMenuScipt : public Component {
public:
    SL_FIELD(Handle<SoundManager>, sound);
    SL_FIELD(ObjRef, ExitDialoge);
    SL_FIELD(ObjRef, settingDialoge);

    void ShowBanner();
    void Exit();
    void Exityes();
    void ExitNo();
    void PlayClicked(GameObject* obj);
    void SettingBtn();
    void SettingClose();
    void MoreApps(GameObject* obj);
    void feedBack(GameObject* obj);
    void PrivacyPolicy();
    void buttonUnPress(GameObject* obj);

    void onStart() override;
    void onFrame() override;
};

}  // namespace sl
