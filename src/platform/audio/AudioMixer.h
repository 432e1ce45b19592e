#pragma once
// The world's audio service: at the end of every frame it asks the backend how much sound is
// due, mixes every live AudioChannel (in creation order) into one mono stream and hands it over.
// Audio runs on real time: pausing the game (time scale 0) does not hold a sound.
//
// Spatial channels are heard from the listener (the `listener` object, else the object tagged
// "Player"), fainter with distance, and only the nearest `maxSpatialVoices` that are sounding are
// mixed at all; the others play on unheard. A limiter on the sum keeps the mix below full scale
// however many sources sound together. With `metering` on (the script runner turns it on) the
// mix is computed even when no device listens, and the last second of it can be measured.
//
//   AudioMixer::install(world, AudioMixer::openBackend(!headless, world.log()));

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Handle.h"
#include "platform/core/World.h"

namespace sl {

class AudioChannel;
class DebugLog;
class GameObject;

class AudioMixer : public WorldSystem {
public:
    // The most sound mixed in one go; a longer stall is not caught up.
    static constexpr double kMaxCatchUpSeconds = 1.0;

    explicit AudioMixer(std::unique_ptr<AudioBackend> backend);

    static AudioMixer* install(World& w, std::unique_ptr<AudioBackend> backend);
    // The SDL device when one is wanted and can be opened, otherwise the silent backend.
    static std::unique_ptr<AudioBackend> openBackend(bool wantDevice, DebugLog& log);

    float masterVolume = 1.0f;
    ObjRef listener;
    int maxSpatialVoices = 6;
    // The limiter holds peaks to this; it lets go again over about `limiterRelease` seconds.
    float limiterCeiling = 0.89f;
    float limiterRelease = 0.25f;
    bool metering = false;

    // Over the last second mixed (or as much as has been): the RMS level (full scale 1), and the
    // share of samples at full scale.
    float rms() const;
    float clippedFraction() const;

    AudioBackend& backend() { return *backend_; }

    // Adds `frames` samples of every live channel into `out` (or, with a null `out`, only moves
    // the positions on), applying the master volume and keeping the sum within -1..1.
    void mix(World& w, float* out, int frames);
    // Samples that have passed with nobody listening (no device, no meter): each channel moves
    // its own positions on by what passed since it last looked, when anything asks it.
    uint64_t silentFrames() const { return silentFrames_; }

    void onFrameEnd(World& w) override;

private:
    GameObject* hearFrom(World& w);
    void limit(float* out, int frames);
    void meter(const float* out, int frames);

    std::unique_ptr<AudioBackend> backend_;
    std::vector<float> buffer_;
    float envelope_ = 0;
    std::vector<float> lastSecond_;
    size_t meterAt_ = 0, metered_ = 0;
    ObjRef player_;
    struct Voice {
        AudioChannel* channel;
        float gain, distance;
    };
    std::vector<Voice> voices_;
    uint64_t silentFrames_ = 0;
};

}  // namespace sl
