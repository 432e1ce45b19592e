#pragma once
// The world's audio service: at the end of every frame it asks the backend how much sound is
// due, mixes every live AudioChannel (in creation order) into one mono stream and hands it over.
// Audio runs on real time: pausing the game (time scale 0) does not hold a sound.
//
//   AudioMixer::install(world, AudioMixer::openBackend(!headless, world.log()));

#include <memory>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/World.h"

namespace sl {

class DebugLog;

class AudioMixer : public WorldSystem {
public:
    // The most sound mixed in one go; a longer stall is not caught up.
    static constexpr double kMaxCatchUpSeconds = 1.0;

    explicit AudioMixer(std::unique_ptr<AudioBackend> backend);

    static AudioMixer* install(World& w, std::unique_ptr<AudioBackend> backend);
    // The SDL device when one is wanted and can be opened, otherwise the silent backend.
    static std::unique_ptr<AudioBackend> openBackend(bool wantDevice, DebugLog& log);

    float masterVolume = 1.0f;

    AudioBackend& backend() { return *backend_; }

    // Adds `frames` samples of every live channel into `out` (or, with a null `out`, only moves
    // the positions on), applying the master volume and keeping the sum within -1..1.
    void mix(World& w, float* out, int frames);

    void onFrameEnd(World& w) override;

private:
    std::unique_ptr<AudioBackend> backend_;
    std::vector<float> buffer_;
};

}  // namespace sl
