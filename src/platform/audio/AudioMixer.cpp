#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioChannel.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/SdlAudioBackend.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/core/GameObject.h"

namespace sl {

AudioMixer::AudioMixer(std::unique_ptr<AudioBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<SilentAudioBackend>()) {}

AudioMixer* AudioMixer::install(World& w, std::unique_ptr<AudioBackend> backend) {
    return w.addService(std::make_unique<AudioMixer>(std::move(backend)));
}

std::unique_ptr<AudioBackend> AudioMixer::openBackend(bool wantDevice, DebugLog& log) {
    // The device opens beside the window (see SdlAudioBackend::openLater).
    if (wantDevice) return SdlAudioBackend::openLater(log);
    return std::make_unique<SilentAudioBackend>();
}

GameObject* AudioMixer::hearFrom(World& w) {
    if (GameObject* l = listener.get()) return l;
    // The tag search runs only when the remembered player is gone or inactive, not on every mix.
    if (!player_ || !player_->activeInHierarchy()) player_ = w.findWithTag("Player");
    return player_.get();
}

void AudioMixer::mix(World& w, float* out, int frames) {
    if (frames <= 0) return;
    if (!out) {
        // Nobody hears this mix: only the positions move on, and where each source stands
        // relative to the listener changes nothing.
        w.forEachComponent<AudioChannel>([&](AudioChannel* ch) { ch->render(nullptr, frames); });
        return;
    }
    const GameObject* ear = hearFrom(w);
    voices_.clear();
    for (AudioChannel* ch : w.findComponents<AudioChannel>()) {
        if (!ch->spatial || !ear) {
            ch->render(out, frames);
            continue;
        }
        const float d = distance(ch->gameObject().position(), ear->position());
        const float g = ch->attenuation(d);
        if (g <= 0 || !ch->isSounding())
            ch->render(nullptr, frames);
        else
            voices_.push_back({ch, g, d});
    }
    // The nearest few are heard; the rest only move on, ready to be heard when they come closer.
    const size_t heard = size_t(std::max(maxSpatialVoices, 0));
    if (voices_.size() > heard)
        std::nth_element(voices_.begin(), voices_.begin() + std::ptrdiff_t(heard), voices_.end(),
                         [](const Voice& a, const Voice& b) { return a.distance < b.distance; });
    for (size_t i = 0; i < voices_.size(); ++i)
        voices_[i].channel->render(i < heard ? out : nullptr, frames, voices_[i].gain);
    if (!out) return;
    const float master = std::clamp(masterVolume, 0.0f, 1.0f);
    for (int i = 0; i < frames; ++i) out[i] *= master;
    limit(out, frames);
    if (metering) meter(out, frames);
}

void AudioMixer::limit(float* out, int frames) {
    // The envelope jumps to a peak at once and sinks slowly, and the gain keeps the envelope at
    // the ceiling: no sample comes out louder than the ceiling.
    const float ceiling = std::clamp(limiterCeiling, 0.05f, 0.999f);
    // Per-sample decay: after `limiterRelease` seconds the envelope is down to 1/e, about 37%. The
    // floor keeps the divisor above zero.
    const float fall = std::exp(-1.0f / (std::max(limiterRelease, 0.001f) * float(AudioClip::kSampleRate)));
    for (int i = 0; i < frames; ++i) {
        const float a = std::fabs(out[i]);
        envelope_ = std::max(a, envelope_ * fall);
        // A peak of 1.78 under a ceiling of 0.89 gives a gain of 0.5.
        if (envelope_ > ceiling) out[i] *= ceiling / envelope_;
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }
}

void AudioMixer::meter(const float* out, int frames) {
    lastSecond_.resize(size_t(AudioClip::kSampleRate));
    for (int i = 0; i < frames; ++i) {
        lastSecond_[meterAt_] = out[i];
        meterAt_ = (meterAt_ + 1) % lastSecond_.size();
    }
    // Until the ring is full, its valid samples are the first `metered_` ones; the measurements
    // rely on this and ignore order.
    metered_ = std::min(lastSecond_.size(), metered_ + size_t(frames));
}

float AudioMixer::rms() const {
    if (metered_ == 0) return 0;
    double sum = 0;
    for (size_t i = 0; i < metered_; ++i) sum += double(lastSecond_[i]) * lastSecond_[i];
    return float(std::sqrt(sum / double(metered_)));
}

float AudioMixer::clippedFraction() const {
    if (metered_ == 0) return 0;
    size_t n = 0;
    for (size_t i = 0; i < metered_; ++i) n += std::fabs(lastSecond_[i]) >= 0.999f;
    return float(double(n) / double(metered_));
}

void AudioMixer::onFrameEnd(World& w) {
    const int cap = int(kMaxCatchUpSeconds * AudioClip::kSampleRate);
    const int frames = std::min(backend_->framesWanted(w.time().unscaledDeltaTime), cap);
    if (frames <= 0) return;
    if (!backend_->wantsSamples() && !metering) {
        // Nobody listens: no channel is visited; each catches up when something asks it.
        silentFrames_ += uint64_t(frames);
        backend_->submit(nullptr, frames);
        return;
    }
    buffer_.assign(size_t(frames), 0.0f);
    mix(w, buffer_.data(), frames);
    backend_->submit(backend_->wantsSamples() ? buffer_.data() : nullptr, frames);
}

}  // namespace sl
