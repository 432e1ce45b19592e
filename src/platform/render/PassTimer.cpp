/*
 * Splits a frame's wall time with a running timestamp: begin sets it, each mark charges the time
 * since then to a section and moves it on, and end counts the frame and prints.
 */
#include "platform/render/PassTimer.h"

#include <cstdio>
#include <cstdlib>

#include "platform/render/GlApi.h"

namespace sl {

PassTimer& PassTimer::instance() {
    static PassTimer t;
    return t;
}

PassTimer::PassTimer() : enabled_(std::getenv("STOPLINE_RENDER_TIMING") != nullptr) {}

void PassTimer::begin() {
    if (!enabled_) return;
    // Drains work queued earlier, which would otherwise be charged to the first section.
    glFinish();
    last_ = std::chrono::steady_clock::now();
}

void PassTimer::mark(Section section) {
    if (!enabled_) return;
    glFinish();
    const auto now = std::chrono::steady_clock::now();
    totals_[section] += std::chrono::duration<double, std::milli>(now - last_).count();
    // Reusing `now` leaves no gap between sections.
    last_ = now;
}

void PassTimer::end() {
    if (!enabled_ || ++frames_ < 100) return;
    const double n = frames_;
    std::fprintf(stderr, "render ms: collect %.2f shadows %.2f scene %.2f interface %.2f minimap %.2f ads %.2f\n",
                 totals_[Collect] / n, totals_[Shadows] / n, totals_[Scene] / n, totals_[Interface] / n,
                 totals_[Minimap] / n, totals_[Ads] / n);
    totals_ = {};
    frames_ = 0;
}

}  // namespace sl
