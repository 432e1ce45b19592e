#pragma once
// The settings panel: sound effects, music, tilt sensitivity, transmission and shadows. Every
// choice goes to the preferences store at once, the tilt slider's when it is let go (or the panel
// closes while it is held); the faces are rebuilt from the store whenever the panel starts.

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace sl {

class Slider;
class SoundManager;

class GameSettings : public Component {
public:
    static constexpr int kShadowsOffPreset = 1;
    static constexpr int kShadowsOnPreset = 4;

    SL_FIELD(Handle<SoundManager>, sound);
    SL_FIELD(ObjRef, soundActive);
    SL_FIELD(ObjRef, soundInActive);
    SL_FIELD(ObjRef, musicActive);
    SL_FIELD(ObjRef, musicInActive);
    SL_FIELD(Handle<Slider>, tiltslider);
    SL_FIELD(ObjRef, Manual);
    SL_FIELD(ObjRef, Automatic);
    SL_FIELD(ObjRef, ShadowOn);
    SL_FIELD(ObjRef, ShadowOff);

    void SetDefaultPrefs();
    void soundNext();
    void MusicNext();
    void TiltSensitivity();
    void TransmissionControl();
    void ShadowNext();

    void onStart() override;
    void onDisable() override;

private:
    void selectQuality(int preset);
    void saveTilt();

    bool tiltUnsaved_ = false;  // the slider moved since its value was last saved
};

}  // namespace sl
