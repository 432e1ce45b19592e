#include "platform/audio/AudioMixer.h"

#include <algorithm>

#include "platform/audio/AudioChannel.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/SdlAudioBackend.h"
#include "platform/audio/SilentAudioBackend.h"

namespace sl {

AudioMixer::AudioMixer(std::unique_ptr<AudioBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<SilentAudioBackend>()) {}

AudioMixer* AudioMixer::install(World& w, std::unique_ptr<AudioBackend> backend) {
    return w.addService(std::make_unique<AudioMixer>(std::move(backend)));
}

std::unique_ptr<AudioBackend> AudioMixer::openBackend(bool wantDevice, DebugLog& log) {
    if (wantDevice)
        if (auto sdl = SdlAudioBackend::open(log)) return sdl;
    return std::make_unique<SilentAudioBackend>();
}

void AudioMixer::mix(World& w, float* out, int frames) {
    if (frames <= 0) return;
    for (AudioChannel* ch : w.findComponents<AudioChannel>()) ch->render(out, frames);
    if (!out) return;
    const float master = std::clamp(masterVolume, 0.0f, 1.0f);
    for (int i = 0; i < frames; ++i) out[i] = std::clamp(out[i] * master, -1.0f, 1.0f);
}

void AudioMixer::onFrameEnd(World& w) {
    const int cap = int(kMaxCatchUpSeconds * AudioClip::kSampleRate);
    const int frames = std::min(backend_->framesWanted(w.time().unscaledDeltaTime), cap);
    if (frames <= 0) return;
    if (!backend_->wantsSamples()) {
        mix(w, nullptr, frames);
        backend_->submit(nullptr, frames);
        return;
    }
    buffer_.assign(size_t(frames), 0.0f);
    mix(w, buffer_.data(), frames);
    backend_->submit(buffer_.data(), frames);
}

}  // namespace sl
