#pragma once
// A sound ready to play: mono float samples at the mixer's rate. A clip never changes once made
// and is shared, so a voice that is still sounding keeps its clip alive after whoever set it has
// gone (a scene unloading in the middle of a door sound).
//
// A clip can also be made from a recipe: its length is known at once, its samples are computed
// the first time anything needs them (once, whichever thread asks first). A run that only keeps
// time with its sounds, with nobody listening, then never computes them.

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sl {

class AudioClip;
using ClipRef = std::shared_ptr<const AudioClip>;

class AudioClip {
public:
    static constexpr int kSampleRate = 44100;
    using Recipe = std::function<std::vector<float>()>;

    AudioClip(std::string name, std::vector<float> samples);
    // `recipe` must return exactly `sampleCount` samples; a short or long answer is padded with
    // silence or cut.
    AudioClip(std::string name, size_t sampleCount, Recipe recipe);
    static ClipRef make(std::string name, std::vector<float> samples);
    static ClipRef fromRecipe(std::string name, size_t sampleCount, Recipe recipe);

    const std::string& name() const { return name_; }
    // Computes the samples of a recipe clip if that has not happened yet.
    const std::vector<float>& samples() const;
    size_t sampleCount() const { return count_; }
    bool empty() const { return count_ == 0; }
    // Seconds at normal pitch.
    float length() const { return float(double(count_) / kSampleRate); }

    // Whether the samples exist yet (always, for a clip made from samples).
    bool ready() const { return ready_.load(std::memory_order_acquire); }
    // Marks a recipe clip as being computed elsewhere (a worker thread): until it is ready, the
    // mixer plays it as silence rather than wait for it.
    void setComingSoon() const { comingSoon_.store(true, std::memory_order_release); }
    bool comingSoon() const { return comingSoon_.load(std::memory_order_acquire) && !ready(); }

    // Linear interpolation between neighbouring samples; `wrap` joins the end to the start,
    // as a looping voice hears it. Outside the clip: 0.
    float sampleAt(double position, bool wrap) const;
    float peak() const;

private:
    std::string name_;
    size_t count_;
    mutable Recipe recipe_;
    mutable std::vector<float> samples_;
    mutable std::once_flag made_;
    mutable std::atomic<bool> ready_;
    mutable std::atomic<bool> comingSoon_{false};
};

}  // namespace sl
