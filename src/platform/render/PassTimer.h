#pragma once
// Wall time of each pass of a frame, for profiling the renderer on a software rasteriser, where
// the work happens in the driver's own threads: with STOPLINE_RENDER_TIMING set, each mark waits
// for the GL to finish (glFinish) and charges the time since the last mark to its section, and
// every 100 frames one line of averages goes to stderr. Unset, a mark costs a branch.

#include <array>
#include <chrono>

namespace sl {

class PassTimer {
public:
    enum Section { Collect, Shadows, Scene, Interface, Minimap, Ads, Count };

    static PassTimer& instance();
    bool enabled() const { return enabled_; }
    // Starts a frame's timing.
    void begin();
    // The time since the last mark belongs to `section`.
    void mark(Section section);
    // Ends the frame; prints the averages every 100 frames.
    void end();

private:
    PassTimer();
    bool enabled_ = false;
    std::chrono::steady_clock::time_point last_;
    std::array<double, Count> totals_{};
    int frames_ = 0;
};

}  // namespace sl
