/*
 * Keeps the settings panel, the preferences store and the running game in step. On start it fills
 * in missing keys, then reads each one back to pick which face of a pair is active and to set the
 * sound manager, the quality level and the slider. The toggle handlers hold no state of their own:
 * they work out the opposite setting, store it and show it at once. The tilt slider takes a longer
 * path, where a change is first marked as unsaved and saveTilt writes it later.
 */
#include "frontend/GameSettings.h"

#include <string>

#include "driving/SoundManager.h"
#include "level/PrefKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/device/QualitySettings.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Slider.h"

namespace sl {

namespace {
// Stored 1 means off for sounds, music and shadows, and any other number counts as on. The
// transmission key uses the same 1 for automatic.
constexpr int kOff = 1;
constexpr int kAutomatic = 1;
// Only ever written: reads compare with kAutomatic, so any number but 1 shows as manual.
constexpr int kManual = 2;
}  // namespace

void GameSettings::onStart() {
    // Has to come first, because the reads below give no fallback of their own for a missing key.
    SetDefaultPrefs();
    auto* prefs = world().service<Preferences>();

    const bool soundsOff = prefs->getInt(PrefKeys::sounds) == kOff;
    soundActive->setActive(!soundsOff);
    soundInActive->setActive(soundsOff);
    // Despite its name, the call gets true when sounds are on; PauseMusic below follows the same
    // pattern.
    sound->PauseSound(!soundsOff);

    const bool musicOff = prefs->getInt(PrefKeys::music) == kOff;
    musicActive->setActive(!musicOff);
    musicInActive->setActive(musicOff);
    sound->PauseMusic(!musicOff);

    const bool shadowsOff = prefs->getInt(PrefKeys::shadows) == kOff;
    ShadowOn->setActive(!shadowsOff);
    ShadowOff->setActive(shadowsOff);
    selectQuality(shadowsOff ? kShadowsOffPreset : kShadowsOnPreset);

    tiltslider->setValue(prefs->getFloat(PrefKeys::tiltsens));

    const bool automatic = prefs->getInt(PrefKeys::transmission) == kAutomatic;
    Automatic->setActive(automatic);
    Manual->setActive(!automatic);
}

// Writes only the keys that are missing, so earlier choices survive. A new player gets sounds,
// music and shadows on (0), tilt sensitivity 1.0 and automatic transmission.
void GameSettings::SetDefaultPrefs() {
    auto* prefs = world().service<Preferences>();
    if (!prefs->hasKey(PrefKeys::sounds)) prefs->setInt(PrefKeys::sounds, 0);
    if (!prefs->hasKey(PrefKeys::music)) prefs->setInt(PrefKeys::music, 0);
    if (!prefs->hasKey(PrefKeys::tiltsens)) prefs->setFloat(PrefKeys::tiltsens, 1.0f);
    if (!prefs->hasKey(PrefKeys::transmission)) prefs->setInt(PrefKeys::transmission, kAutomatic);
    if (!prefs->hasKey(PrefKeys::shadows)) prefs->setInt(PrefKeys::shadows, 0);
}

void GameSettings::soundNext() {
    auto* prefs = world().service<Preferences>();
    const int current = prefs->getInt(PrefKeys::sounds);
    world().log().write("sound pref in fun: " + std::to_string(current));
    // Stored 1 turns sounds on and stores 0; stored 0, or any other number, turns them off and
    // stores 1.
    const bool turnOn = current == kOff;
    soundActive->setActive(turnOn);
    soundInActive->setActive(!turnOn);
    prefs->setInt(PrefKeys::sounds, turnOn ? 0 : kOff);
    sound->PauseSound(turnOn);
}

void GameSettings::MusicNext() {
    auto* prefs = world().service<Preferences>();
    const int current = prefs->getInt(PrefKeys::music);
    world().log().write("music pref in fun: " + std::to_string(current));
    const bool turnOn = current == kOff;
    musicActive->setActive(turnOn);
    musicInActive->setActive(!turnOn);
    prefs->setInt(PrefKeys::music, turnOn ? 0 : kOff);
    sound->PauseMusic(turnOn);
}

void GameSettings::TiltSensitivity() {
    // A drag moves the slider many times a second; the value is saved when it is let go.
    tiltUnsaved_ = true;
    // Returning here leaves tiltUnsaved_ set, which is how onDisable knows that a drag was cut
    // short.
    if (tiltslider->held()) return;
    saveTilt();
}

void GameSettings::saveTilt() {
    // Without the flag, closing the panel would go to the store even when the slider had not
    // moved.
    if (!tiltUnsaved_ || !tiltslider) return;
    tiltUnsaved_ = false;
    auto* prefs = world().service<Preferences>();
    const float value = tiltslider->value();
    // A slider dragged away and back to its saved value causes no write.
    if (!prefs->hasKey(PrefKeys::tiltsens) || prefs->getFloat(PrefKeys::tiltsens) != value)
        prefs->setFloat(PrefKeys::tiltsens, value);
}

// A drag still held when the panel closes or the game ends is saved where it stopped.
void GameSettings::onDisable() { saveTilt(); }

void GameSettings::TransmissionControl() {
    auto* prefs = world().service<Preferences>();
    world().log().write("trans pref in fun: " + std::to_string(prefs->getInt(PrefKeys::transmission)));
    // The face on show decides, so an out-of-range stored value (shown as manual) flips to automatic.
    const bool toAutomatic = Manual->activeSelf();
    Automatic->setActive(toAutomatic);
    Manual->setActive(!toAutomatic);
    prefs->setInt(PrefKeys::transmission, toAutomatic ? kAutomatic : kManual);
}

void GameSettings::ShadowNext() {
    auto* prefs = world().service<Preferences>();
    const int current = prefs->getInt(PrefKeys::shadows);
    world().log().write("shadows pref in fun: " + std::to_string(current));
    const bool turnOn = current == kOff;
    ShadowOn->setActive(turnOn);
    ShadowOff->setActive(!turnOn);
    prefs->setInt(PrefKeys::shadows, turnOn ? 0 : kOff);
    // The quality level has to change along with the key: preset 4 for shadows on, preset 1 for
    // off.
    selectQuality(turnOn ? kShadowsOnPreset : kShadowsOffPreset);
}

void GameSettings::selectQuality(int preset) { world().service<QualitySettings>()->setQualityLevel(preset); }

}  // namespace sl

using sl::GameSettings;

SL_REGISTER_CLASS(GameSettings) {
    c.op("SetDefaultPrefs", &GameSettings::SetDefaultPrefs);
    c.op("soundNext", &GameSettings::soundNext);
    c.op("MusicNext", &GameSettings::MusicNext);
    c.op("TiltSensitivity", &GameSettings::TiltSensitivity);
    c.op("TransmissionControl", &GameSettings::TransmissionControl);
    c.op("ShadowNext", &GameSettings::ShadowNext);
}
