#include "platform/audio/AudioClip.h"

#include <cmath>

namespace sl {

AudioClip::AudioClip(std::string name, std::vector<float> samples)
    : name_(std::move(name)), samples_(std::move(samples)) {}

ClipRef AudioClip::make(std::string name, std::vector<float> samples) {
    return std::make_shared<const AudioClip>(std::move(name), std::move(samples));
}

float AudioClip::sampleAt(double position, bool wrap) const {
    const size_t n = samples_.size();
    if (n == 0 || position < 0) return 0;
    size_t i = size_t(position);
    if (i >= n) {
        if (!wrap) return 0;
        i %= n;
    }
    const float frac = float(position - std::floor(position));
    const size_t j = i + 1;
    const float next = j < n ? samples_[j] : (wrap ? samples_[0] : 0.0f);
    return samples_[i] + (next - samples_[i]) * frac;
}

float AudioClip::peak() const {
    float p = 0;
    for (float s : samples_) p = std::max(p, std::abs(s));
    return p;
}

}  // namespace sl
