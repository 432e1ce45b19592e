#pragma once
// The desktop backend: an SDL audio device fed from the main thread through SDL's queue. The
// mixer keeps a short lead of sound queued, so nothing of ours is touched from SDL's audio
// thread and no locking is needed.

#include <memory>
#include <string>

#include <SDL_audio.h>

#include "platform/audio/AudioBackend.h"

namespace sl {

class DebugLog;

class SdlAudioBackend : public AudioBackend {
public:
    // About three frames at 60 Hz: short enough that a horn press is heard at once, long enough
    // to ride out a slow frame.
    static constexpr double kLeadSeconds = 0.06;

    // Null, with a warning on the log, when there is no usable audio device. `driver` picks an
    // SDL audio driver by name ("dummy" in tests); null takes SDL's choice.
    static std::unique_ptr<SdlAudioBackend> open(DebugLog& log, const char* driver = nullptr);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    const char* name() const override { return "sdl"; }
    int framesWanted(double realDelta) override;
    bool wantsSamples() const override { return true; }
    void submit(const float* samples, int frames) override;

    const std::string& driverName() const { return driver_; }

private:
    SdlAudioBackend(SDL_AudioDeviceID dev, std::string driver);

    SDL_AudioDeviceID dev_;
    std::string driver_;
};

}  // namespace sl
