#pragma once
// Frame times of a run as the player felt them: each frame's length from the end of the one
// before (for the first, from its own start), the cap's wait included. Gives the closing line of
// `--fps-report` and the figure of the on-screen readout.

#include <cstddef>
#include <string>
#include <vector>

namespace sl {

struct FrameRateSummary {
    size_t frames = 0;
    double median = 0;  // frames per second of the median frame
    double p10 = 0;     // of the frame slower than nine in ten of the others
    double min = 0;     // of the slowest frame
};

class FrameRate {
public:
    // One drawn frame that took `seconds`; a zero or negative length is not a frame.
    void add(double seconds);
    size_t frames() const { return seconds_.size(); }
    FrameRateSummary summary() const;
    // "fps: frames N median M p10 P min Q", rates with one decimal.
    std::string reportLine() const;
    static std::string format(const FrameRateSummary& s);

    // Frames per second over the last half second or so, for the readout; 0 before any frame.
    double recent() const;

private:
    std::vector<double> seconds_;
};

}  // namespace sl
