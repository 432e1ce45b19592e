#pragma once
// Frame times of a run as the player felt them: each frame's length from the end of the one
// before (for the first, from its own start), the cap's wait included. Gives the closing line of
// `--fps-report` and the figure of the on-screen readout.

#include <cstddef>
#include <deque>
#include <memory>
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

// Where the time of a window frame went, in milliseconds.
struct FramePhases {
    double input = 0;   // the devices' events
    double update = 0;  // the world's frame without its drawing: scripts, physics, a scene load
    double draw = 0;    // handing the frame to the GL (the rasteriser may still be drawing)
    double swap = 0;    // waiting for the rasteriser and showing the frame
    double total() const { return input + update + draw + swap; }
};

// With STOPLINE_SLOW_FRAMES set, every frame much slower than the ones before it gets a line on
// stderr saying where its time went, so that stalls in play can be traced to their cause.
class SlowFrameLog {
public:
    // Null unless the environment asks for it.
    static std::unique_ptr<SlowFrameLog> fromEnvironment();
    // `note` says what else happened in the frame (a scene load, glyphs baked); may be empty.
    // Returns the line written, empty for a frame that was not slow.
    std::string add(const FramePhases& phases, int scene, const std::string& note);
    // Slow: over twice the median of the last frames and over 20 ms, or over 50 ms whatever came before.
    static bool slow(double ms, double recentMedian);

private:
    std::deque<double> recent_;
    size_t frame_ = 0;
};

}  // namespace sl
