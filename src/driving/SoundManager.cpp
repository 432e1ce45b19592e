/*
 * Plays the driving scene's interface sounds through two channels, one for music and one for
 * effects. The play methods first read the matching setting and do nothing when it is off. Door
 * sounds also arrive through a static event, subscribed to only while the component is enabled. At
 * start, a channel whose setting is off is disabled as a whole.
 */
#include "driving/SoundManager.h"

#include <algorithm>

#include "driving/GameControler.h"
#include "level/PrefKeys.h"
#include "platform/audio/AudioChannel.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/prefs/Preferences.h"

namespace sl {

namespace {
// The stored value that means off; any other value counts as on.
constexpr int kOff = 1;
}  // namespace

bool SoundManager::effectsOff() const { return world().service<Preferences>()->getInt(PrefKeys::sounds) == kOff; }

bool SoundManager::musicOff() const { return world().service<Preferences>()->getInt(PrefKeys::music) == kOff; }

void SoundManager::onEnable() {
    doorOpenSub_ = GameControler::BusDoorEvent.subscribe([this](bool open) { BusDoorOpenSound(open); });
}

// The subscribed callback captures `this`, so it must be dropped here, or the static event could
// call into a component that is gone.
void SoundManager::onDisable() { doorOpenSub_.reset(); }

void SoundManager::onStart() {
    auto* prefs = world().service<Preferences>();
    const int sounds = prefs->getInt(PrefKeys::sounds);
    const int music = prefs->getInt(PrefKeys::music);
    world().log().write("sounds in soundmanager : " + std::to_string(sounds));
    world().log().write("music in soundmanager : " + std::to_string(music));
    // Only ever disables: within this class, a channel switched off here comes back through
    // PauseSound, PauseMusic or pauseSounds.
    if (sounds == kOff) source2->setEnabled(false);
    if (music == kOff) source1->setEnabled(false);
}

void SoundManager::PauseSound(bool isStop) { source2->setEnabled(isStop); }

void SoundManager::PauseMusic(bool isStop) { source1->setEnabled(isStop); }

void SoundManager::pauseSounds(bool isPause) {
    source1->setEnabled(isPause);
    source2->setEnabled(isPause);
}

void SoundManager::ButtonClickSound() {
    if (!effectsOff()) source2->playOneShot(buttonclick);
}

void SoundManager::HornSound() {
    if (effectsOff()) return;
    // Set as the channel's clip instead of a one-shot, so that HornSoundoff can stop it.
    source2->setClip(HornSoundclip);
    source2->play();
}

void SoundManager::HornSoundoff() {
    if (effectsOff()) return;
    source2->setClip(HornSoundclip);
    source2->stop();
}

void SoundManager::signalBlinkSounds() {
    if (!effectsOff()) source2->playOneShot(blinksound);
}

// With three stations, presses one to three play clips 0, 1 and 2, the fourth sets `count` from 3
// to 0, and the fifth plays clip 0 again. While music is off, presses leave `count` alone.
void SoundManager::RadioSounds() {
    if (musicOff()) return;
    // One press past the last station plays nothing new: it only rewinds the list.
    if (count < int(radiosounds.size())) {
        source1->setClip(radiosounds[size_t(count)]);
        source1->play();
        ++count;
    } else {
        count = 0;
    }
}

void SoundManager::BusDoorSound() {
    if (!effectsOff()) source2->playOneShot(doorSound);
}

void SoundManager::BusDoorOpenSound(bool) {
    if (!effectsOff()) source2->playOneShot(busdoorOpen);
}

void SoundManager::BumpSound(float strength) {
    if (effectsOff() || !bumpSound) return;
    // Even the lightest knock stays audible: strength 0 gives volume 0.35, 0.5 gives 0.675, and 1
    // or more gives 1.
    source2->playOneShot(bumpSound, 0.35f + 0.65f * std::clamp(strength, 0.0f, 1.0f));
}

}  // namespace sl

using sl::SoundManager;

SL_REGISTER_CLASS(SoundManager) {
    c.op("PauseSound", &SoundManager::PauseSound);
    c.op("PauseMusic", &SoundManager::PauseMusic);
    c.op("pauseSounds", &SoundManager::pauseSounds);
    c.op("ButtonClickSound", &SoundManager::ButtonClickSound);
    c.op("HornSound", &SoundManager::HornSound);
    c.op("HornSoundoff", &SoundManager::HornSoundoff);
    c.op("signalBlinkSounds", &SoundManager::signalBlinkSounds);
    c.op("RadioSounds", &SoundManager::RadioSounds);
    c.op("BusDoorSound", &SoundManager::BusDoorSound);
    c.op("BusDoorOpenSound", &SoundManager::BusDoorOpenSound);
    c.op("BumpSound", &SoundManager::BumpSound);
}
