#pragma once
// A sound ready to play: mono float samples at the mixer's rate. A clip never changes once made
// and is shared, so a voice that is still sounding keeps its clip alive after whoever set it has
// gone (a scene unloading in the middle of a door sound).

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace sl {

class AudioClip;
using ClipRef = std::shared_ptr<const AudioClip>;

class AudioClip {
public:
    static constexpr int kSampleRate = 44100;

    AudioClip(std::string name, std::vector<float> samples);
    static ClipRef make(std::string name, std::vector<float> samples);

    const std::string& name() const { return name_; }
    const std::vector<float>& samples() const { return samples_; }
    size_t sampleCount() const { return samples_.size(); }
    bool empty() const { return samples_.empty(); }
    // Seconds at normal pitch.
    float length() const { return float(double(samples_.size()) / kSampleRate); }

    // Linear interpolation between neighbouring samples; `wrap` joins the end to the start,
    // as a looping voice hears it. Outside the clip: 0.
    float sampleAt(double position, bool wrap) const;
    float peak() const;

private:
    std::string name_;
    std::vector<float> samples_;
};

}  // namespace sl
