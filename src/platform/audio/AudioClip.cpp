/*
 * Serves samples from a vector that is either given at construction or filled on first use by a
 * recipe. Every reader goes through samples(), which makes sure the data exists before returning
 * it.
 */
#include "platform/audio/AudioClip.h"

#include <cmath>

namespace sl {

// count_ is declared before samples_, so the size is read before the vector is moved from.
AudioClip::AudioClip(std::string name, std::vector<float> samples)
    : name_(std::move(name)), count_(samples.size()), samples_(std::move(samples)), ready_(true) {}

AudioClip::AudioClip(std::string name, size_t sampleCount, Recipe recipe)
    : name_(std::move(name)), count_(sampleCount), recipe_(std::move(recipe)), ready_(!recipe_) {
    if (!recipe_) samples_.assign(count_, 0.0f);
}

ClipRef AudioClip::make(std::string name, std::vector<float> samples) {
    return std::make_shared<const AudioClip>(std::move(name), std::move(samples));
}

ClipRef AudioClip::fromRecipe(std::string name, size_t sampleCount, Recipe recipe) {
    return std::make_shared<const AudioClip>(std::move(name), sampleCount, std::move(recipe));
}

const std::vector<float>& AudioClip::samples() const {
    if (!ready()) {
        // Threads that arrive together wait here for one computation. If the recipe throws, the
        // next caller tries again.
        std::call_once(made_, [this] {
            samples_ = recipe_();
            samples_.resize(count_, 0.0f);
            recipe_ = nullptr;
            // Set last, so a thread that sees ready() also sees the finished samples.
            ready_.store(true, std::memory_order_release);
        });
    }
    return samples_;
}

float AudioClip::sampleAt(double position, bool wrap) const {
    const std::vector<float>& s = samples();
    const size_t n = s.size();
    if (n == 0 || position < 0) return 0;
    size_t i = size_t(position);
    if (i >= n) {
        if (!wrap) return 0;
        i %= n;
    }
    const float frac = float(position - std::floor(position));
    const size_t j = i + 1;
    // Halfway past a last sample of 0.4, a loop whose first sample is 0.2 gives 0.3; without wrap
    // it fades to 0.2.
    const float next = j < n ? s[j] : (wrap ? s[0] : 0.0f);
    return s[i] + (next - s[i]) * frac;
}

float AudioClip::peak() const {
    float p = 0;
    for (float s : samples()) p = std::max(p, std::abs(s));
    return p;
}

}  // namespace sl
