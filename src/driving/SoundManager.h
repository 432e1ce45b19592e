#pragma once
// One per scene that makes interface sounds. Music and radio go to `source1`, every effect to
// `source2`. The "sounds" and "music" settings are read at every play, so a change in the settings
// panel takes effect at once.

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/StaticEvent.h"

namespace sl {

class AudioChannel;

class SoundManager : public Component {
public:
    // Music channel: background music and the radio.
    SL_FIELD(Handle<AudioChannel>, source1);
    // Effects channel.
    SL_FIELD(Handle<AudioChannel>, source2);
    SL_FIELD(ClipRef, buttonclick);
    SL_FIELD(ClipRef, HornSoundclip);
    SL_FIELD(ClipRef, blinksound);
    // Radio stations, played in this order.
    SL_FIELD(std::vector<ClipRef>, radiosounds);

private:
    // Index of the next radio clip.
    SL_FIELD(int, count, accepts(&SoundManager::isStation, "0 or more (past the last station: back to the first)")) = 0;

public:
    // Door button and doors closing.
    SL_FIELD(ClipRef, doorSound);
    // Doors opening.
    SL_FIELD(ClipRef, busdoorOpen);
    // A tyre or the body knocking against a kerb or a post.
    SL_FIELD(ClipRef, bumpSound, optional());

    // Each enables its channel(s) when the argument is true and silences them when false.
    void PauseSound(bool isStop);
    void PauseMusic(bool isStop);
    void pauseSounds(bool isPause);

    void ButtonClickSound();
    void HornSound();
    void HornSoundoff();
    void signalBlinkSounds();
    void RadioSounds();
    void BusDoorSound();
    // The argument is the door state the event carries; the sound is the same either way.
    void BusDoorOpenSound(bool temp);
    // `strength` 0..1: how hard the knock was, for its loudness.
    void BumpSound(float strength);

    void onEnable() override;
    void onDisable() override;
    void onStart() override;

private:
    bool isStation(int index) const { return index >= 0; }
    bool effectsOff() const;
    bool musicOff() const;

    Subscription doorOpenSub_;
};

}  // namespace sl
