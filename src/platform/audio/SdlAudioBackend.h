#pragma once
// The desktop backend: an SDL audio device fed from the main thread through SDL's queue. The
// mixer keeps a short lead of sound queued, so nothing of ours is touched from SDL's audio
// thread and no locking is needed.

#include <atomic>
#include <memory>
#include <string>
#include <thread>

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
    // At once, without a device yet: `start` opens it on a thread of its own, since finding a
    // driver and a device takes tens of milliseconds (longest where there is no sound card) that
    // the window's first frame need not wait for. Until it is open no sound is due, so sounds
    // played meanwhile wait and start once it is; where none can be opened, the backend plays on
    // silently (with the same warning on the log as `open`).
    static std::unique_ptr<SdlAudioBackend> openLater(DebugLog& log, const char* driver = nullptr);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    const char* name() const override { return "sdl"; }
    int framesWanted(double realDelta) override;
    bool wantsSamples() const override { return !settled_ || dev_ != 0; }
    void submit(const float* samples, int frames) override;
    void start() override;
    void finishStarting() override;

    // Empty while the device is still being opened.
    const std::string& driverName() const {
        static const std::string none;
        return settled_ ? driver_ : none;
    }
    // The device is open, or it is known that none can be (a late one's thread is done).
    bool settled();

private:
    SdlAudioBackend(SDL_AudioDeviceID dev, std::string driver);
    // The device, or 0 with `warning` saying why not.
    static SDL_AudioDeviceID openDevice(std::string& driver, std::string& warning);

    SDL_AudioDeviceID dev_ = 0;
    std::string driver_;
    // A late opening: the thread and what it found, read once it says it is done.
    DebugLog* log_ = nullptr;
    std::thread opener_;
    std::atomic<bool> opened_{false};
    bool started_ = false, settled_ = true;
    std::string warning_;
};

}  // namespace sl
