#include "platform/audio/AudioChannel.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioMixer.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"

namespace sl {

SL_REGISTER_CLASS(AudioChannel) {
    c.op("play", &AudioChannel::play);
    c.op("stop", &AudioChannel::stop);
}

void AudioChannel::catchUp() const {
    if (!clock_) {
        clock_ = world().service<AudioMixer>();
        if (!clock_) return;  // a world without a mixer never moves a clip on
        heardUpTo_ = clock_->silentFrames();
        return;
    }
    const uint64_t now = clock_->silentFrames();
    if (now == heardUpTo_) return;
    uint64_t behind = now - heardUpTo_;
    heardUpTo_ = now;
    // Only a live channel sounds (switching one off stops it), and the mixer would have moved
    // it on in steps of no more than its catch-up cap: the same sums, in the same order.
    auto& self = const_cast<AudioChannel&>(*this);
    constexpr uint64_t kStep = uint64_t(AudioMixer::kMaxCatchUpSeconds * AudioClip::kSampleRate);
    while (behind > 0 && (mainPlaying_ || !shots_.empty())) {
        const uint64_t n = std::min(behind, kStep);
        self.advance(int(n));
        behind -= n;
    }
}

void AudioChannel::setClip(ClipRef c) {
    catchUp();
    if (c == clip_) return;
    clip_ = std::move(c);
    mainPlaying_ = false;
    main_ = {};
}

void AudioChannel::play() {
    catchUp();
    if (!isActiveAndEnabled() || !clip_ || clip_->empty()) return;
    main_ = {clip_, 0.0, 1.0f};
    mainPlaying_ = true;
}

void AudioChannel::stop() {
    catchUp();
    mainPlaying_ = false;
    main_ = {};
    shots_.clear();
}

void AudioChannel::playOneShot(ClipRef c, float volumeScale) {
    catchUp();
    if (!isActiveAndEnabled() || !c || c->empty()) return;
    // A button mashed fast enough must not pile up voices without end; the oldest gives way.
    if (shots_.size() >= kMaxOneShots) shots_.erase(shots_.begin());
    shots_.push_back({std::move(c), 0.0, std::max(0.0f, volumeScale)});
}

float AudioChannel::playbackTime() const {
    catchUp();
    return mainPlaying_ ? float(main_.position / AudioClip::kSampleRate) : 0.0f;
}

// Adds to `out` rather than overwriting it, so voices and channels can share a buffer. `step` is
// clip samples per output sample: at pitch 2, 512 frames use up 1024 samples.
bool AudioChannel::renderVoice(Voice& v, float* out, int frames, double step, float gain, bool wrap) {
    const AudioClip& clip = *v.clip;
    const double n = double(clip.sampleCount());
    // A clip still being made on a worker keeps time in silence rather than stall the frame.
    if (!out || clip.comingSoon()) {
        v.position += step * frames;
        if (v.position < n) return true;
        if (!wrap) return false;
        // fmod keeps the overshoot, so a loop stays in time: position 100.5 in a 100-sample clip
        // becomes 0.5.
        v.position = std::fmod(v.position, n);
        return true;
    }
    const float g = gain * v.gain;
    for (int i = 0; i < frames; ++i) {
        if (v.position >= n) {
            if (!wrap) return false;
            v.position = std::fmod(v.position, n);
        }
        out[i] += g * clip.sampleAt(v.position, wrap);
        v.position += step;
    }
    // Catches a voice that ended exactly with the buffer, which would otherwise count as playing
    // until the next call.
    if (v.position < n) return true;
    if (!wrap) return false;
    v.position = std::fmod(v.position, n);
    return true;
}

// render does not call this; the result has to reach it through `scale`. With the default
// distances, 12 m gives 6 / 12 = 0.5, and the floor on `near` avoids 0 / 0.
float AudioChannel::attenuation(float distance) const {
    if (!spatial) return 1.0f;
    if (distance >= maxDistance) return 0.0f;
    const float near = std::max(minDistance, 0.01f);
    return distance <= near ? 1.0f : near / distance;
}

void AudioChannel::advance(int frames) {
    const double step = std::max(0.0f, pitch);
    if (mainPlaying_ && !renderVoice(main_, nullptr, frames, step, 1.0f, loop)) {
        mainPlaying_ = false;
        main_ = {};
    }
    std::erase_if(shots_, [&](Voice& v) { return !renderVoice(v, nullptr, frames, step, 1.0f, false); });
}

void AudioChannel::render(float* out, int frames, float scale) {
    if (frames <= 0 || !isSounding() || !isActiveAndEnabled()) return;
    if (!out) {
        advance(frames);
        return;
    }
    const double step = std::max(0.0f, pitch);
    const float gain = std::clamp(volume, 0.0f, 1.0f) * std::max(scale, 0.0f);
    if (mainPlaying_ && !renderVoice(main_, out, frames, step, gain, loop)) {
        mainPlaying_ = false;
        main_ = {};
    }
    std::erase_if(shots_, [&](Voice& v) { return !renderVoice(v, out, frames, step, gain, false); });
}

void AudioChannel::onEnable() {
    if (playOnEnable) play();
}

void AudioChannel::onDisable() { stop(); }

}  // namespace sl
