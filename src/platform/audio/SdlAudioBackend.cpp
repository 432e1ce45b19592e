#include "platform/audio/SdlAudioBackend.h"

#include <SDL.h>

#include <algorithm>
#include <system_error>

#include "platform/audio/AudioClip.h"
#include "platform/core/DebugLog.h"

namespace sl {

SDL_AudioDeviceID SdlAudioBackend::openDevice(std::string& driver, std::string& warning) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        warning = std::string("audio: no audio driver, playing silently: ") + SDL_GetError();
        return 0;
    }
    SDL_AudioSpec want{};
    want.freq = AudioClip::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    // No allowed changes: SDL converts to whatever the device really takes, so the queue always
    // holds our own format.
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    driver = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
    if (dev == 0) {
        warning = std::string("audio: cannot open the audio device, playing silently: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return 0;
    }
    SDL_PauseAudioDevice(dev, 0);
    return dev;
}

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::open(DebugLog& log, const char* driver) {
    if (driver) SDL_SetHint(SDL_HINT_AUDIODRIVER, driver);
    std::string name, warning;
    const SDL_AudioDeviceID dev = openDevice(name, warning);
    if (dev == 0) {
        log.warn(warning);
        return nullptr;
    }
    return std::unique_ptr<SdlAudioBackend>(new SdlAudioBackend(dev, name));
}

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::openLater(DebugLog& log, const char* driver) {
    // Hints are set here, on the main thread: SDL's hint list is not guarded.
    if (driver) SDL_SetHint(SDL_HINT_AUDIODRIVER, driver);
    auto b = std::unique_ptr<SdlAudioBackend>(new SdlAudioBackend(0, ""));
    b->log_ = &log;
    b->settled_ = false;
    return b;
}

void SdlAudioBackend::start() {
    if (started_ || settled_) return;
    started_ = true;
    // The main thread has made SDL's own state and its window by now; from here it only pumps
    // events and swaps, which SDL lets an audio subsystem start beside.
    try {
        opener_ = std::thread([this] {
            dev_ = openDevice(driver_, warning_);
            // SDL keeps per-thread state (its error text) for a thread it did not make; this one
            // ends here, so that state goes with it.
            SDL_TLSCleanup();
            opened_.store(true, std::memory_order_release);
        });
    } catch (const std::system_error&) {
        // No threads here (the browser build): the device opens now, as it did before the window.
        dev_ = openDevice(driver_, warning_);
        opened_.store(true, std::memory_order_release);
    }
}

void SdlAudioBackend::finishStarting() {
    if (settled_ || !started_) return;
    if (opener_.joinable()) opener_.join();
    opened_.store(true);
    settled();
}

bool SdlAudioBackend::settled() {
    if (settled_) return true;
    if (!started_ || !opened_.load(std::memory_order_acquire)) return false;
    if (opener_.joinable()) opener_.join();
    settled_ = true;
    if (!warning_.empty() && log_) log_->warn(warning_);
    return true;
}

SdlAudioBackend::SdlAudioBackend(SDL_AudioDeviceID dev, std::string driver) : dev_(dev), driver_(std::move(driver)) {}

SdlAudioBackend::~SdlAudioBackend() {
    if (opener_.joinable()) opener_.join();
    if (dev_ == 0) return;
    SDL_CloseAudioDevice(dev_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudioBackend::framesWanted(double realDelta) {
    // Still opening: nothing is due, so what plays meanwhile waits for the device.
    if (!settled()) return 0;
    // None to be had: the positions move on with real time, as on the silent backend.
    if (dev_ == 0) return std::max(0, int(realDelta * AudioClip::kSampleRate + 0.5));
    // The device's own consumption is the clock: whatever has drained since the last frame is
    // topped up, so playback positions move at the pace the speaker really plays.
    const int lead = int(kLeadSeconds * AudioClip::kSampleRate);
    const int queued = int(SDL_GetQueuedAudioSize(dev_) / sizeof(float));
    return std::max(0, lead - queued);
}

void SdlAudioBackend::submit(const float* samples, int frames) {
    if (frames <= 0 || dev_ == 0 || !samples) return;
    SDL_QueueAudio(dev_, samples, Uint32(frames) * Uint32(sizeof(float)));
}

}  // namespace sl
