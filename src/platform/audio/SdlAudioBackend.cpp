#include "platform/audio/SdlAudioBackend.h"

#include <SDL.h>

#include <algorithm>

#include "platform/audio/AudioClip.h"
#include "platform/core/DebugLog.h"

namespace sl {

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::open(DebugLog& log, const char* driver) {
    if (driver) SDL_SetHint(SDL_HINT_AUDIODRIVER, driver);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log.warn(std::string("audio: no audio driver, playing silently: ") + SDL_GetError());
        return nullptr;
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
    const std::string name = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
    if (dev == 0) {
        log.warn(std::string("audio: cannot open the audio device, playing silently: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(dev, 0);
    return std::unique_ptr<SdlAudioBackend>(new SdlAudioBackend(dev, name));
}

SdlAudioBackend::SdlAudioBackend(SDL_AudioDeviceID dev, std::string driver) : dev_(dev), driver_(std::move(driver)) {}

SdlAudioBackend::~SdlAudioBackend() {
    SDL_CloseAudioDevice(dev_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudioBackend::framesWanted(double) {
    // The device's own consumption is the clock: whatever has drained since the last frame is
    // topped up, so playback positions move at the pace the speaker really plays.
    const int lead = int(kLeadSeconds * AudioClip::kSampleRate);
    const int queued = int(SDL_GetQueuedAudioSize(dev_) / sizeof(float));
    return std::max(0, lead - queued);
}

void SdlAudioBackend::submit(const float* samples, int frames) {
    if (frames <= 0) return;
    SDL_QueueAudio(dev_, samples, Uint32(frames) * Uint32(sizeof(float)));
}

}  // namespace sl
