#pragma once
// An audio source on a scene object: one main clip that is played from the start and stopped,
// plus one-shots that sound on top of it without taking its place.
//
// A channel only sounds while it is active and enabled: disabling the component or its object
// stops everything on it, and play requests while disabled are dropped. `playOnEnable` starts the
// main clip again whenever the channel comes back, which is how background music resumes when the
// player switches music on again.
//
// Playback positions are moved on by the world's AudioMixer as the device (or, headless, real
// time) consumes sound; a world without a mixer never finishes a clip. With nobody listening
// (no device, no meter) the mixer only counts the samples that pass, and a channel moves itself
// on by them whenever it is asked anything, to where frame-by-frame mixing would have left it
// (exactly so at the normal pitch; at another, to within the rounding of the sums).

#include <cstdint>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace sl {

class AudioMixer;

class AudioChannel : public Component {
public:
    static constexpr size_t kMaxOneShots = 16;

    SL_FIELD(bool, loop) = false;    // the main clip only; one-shots always play once
    SL_FIELD(float, volume) = 1.0f;  // 0..1, applies to the main clip and the one-shots
    SL_FIELD(float, pitch) = 1.0f;   // playback-rate multiplier; the engine sound follows the revs with it
    SL_FIELD(bool, playOnEnable) = false;
    // A source placed in the world (a car's engine, its horn): heard from the mixer's listener,
    // at full volume up to `minDistance` metres, then falling off as minDistance / distance, and
    // silent beyond `maxDistance`. Other channels (music, the interface) sound the same anywhere.
    SL_FIELD(bool, spatial) = false;
    SL_FIELD(float, minDistance) = 6.0f;
    SL_FIELD(float, maxDistance) = 90.0f;
    // The share of its volume a spatial channel keeps at `distance` metres from the listener.
    float attenuation(float distance) const;

    const ClipRef& clip() const { return clip_; }
    // A different clip stops the main clip (one-shots go on); the same clip changes nothing.
    void setClip(ClipRef c);

    void play();
    void stop();  // the main clip and every one-shot
    void playOneShot(ClipRef c, float volumeScale = 1.0f);

    bool isPlaying() const {  // the main clip
        catchUp();
        return mainPlaying_;
    }
    size_t oneShotsPlaying() const {
        catchUp();
        return shots_.size();
    }
    bool isSounding() const {
        catchUp();
        return mainPlaying_ || !shots_.empty();
    }
    // Seconds into the main clip, at normal pitch.
    float playbackTime() const;

    // The mixer's call: adds the next `frames` samples into `out`, scaled by `gain`, and moves
    // the positions on. With a null `out` only the positions move (nobody hears it).
    void render(float* out, int frames, float gain = 1.0f);

    void onEnable() override;
    void onDisable() override;

private:
    struct Voice {
        ClipRef clip;
        double position = 0;  // in samples, fractional under pitch
        float gain = 1;
    };
    // Returns false once the voice has run off the end of its clip.
    static bool renderVoice(Voice& v, float* out, int frames, double step, float gain, bool wrap);
    // Moves the positions on by the samples the mixer let pass unheard since this channel last
    // looked (AudioMixer::silentFrames), as if it had been rendered frame by frame.
    void catchUp() const;
    void advance(int frames);

    // Playback state; mutable so that asking a channel brings it up to date.
    ClipRef clip_;
    mutable Voice main_;
    mutable bool mainPlaying_ = false;
    mutable std::vector<Voice> shots_;
    mutable const AudioMixer* clock_ = nullptr;
    mutable uint64_t heardUpTo_ = 0;
};

}  // namespace sl
