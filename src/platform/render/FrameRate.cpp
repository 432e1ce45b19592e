/*
 * Collects frame lengths in seconds and picks the frame time first, inverting it last, so the long
 * end of the sorted times is the low end of the rates. The whole run is kept for the closing
 * summary, and the live figure walks back from its end. The slow-frame log stands apart: it works
 * in milliseconds and judges a frame against a short window of those before it.
 */
#include "platform/render/FrameRate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace sl {

namespace {
double rate(double seconds) { return seconds > 0 ? 1.0 / seconds : 0; }
}  // namespace

void FrameRate::add(double seconds) {
    if (seconds > 0 && std::isfinite(seconds)) seconds_.push_back(seconds);
}

FrameRateSummary FrameRate::summary() const {
    FrameRateSummary s;
    s.frames = seconds_.size();
    if (seconds_.empty()) return s;
    std::vector<double> sorted = seconds_;
    std::sort(sorted.begin(), sorted.end());
    const size_t n = sorted.size();
    // The median of an even count is the mean of the two middle frame times.
    const double mid = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) * 0.5;
    s.median = rate(mid);
    // The 10th percentile of the rates by the nearest rank: counted from the slowest frame.
    const size_t rank = std::clamp<size_t>(size_t(std::ceil(0.1 * double(n))), 1, n);
    // With 25 frames the rank is ceil(2.5) = 3, so this reads sorted[22], the third slowest. The
    // clamp to 1..n keeps the index inside the list.
    s.p10 = rate(sorted[n - rank]);
    s.min = rate(sorted.back());
    return s;
}

std::string FrameRate::format(const FrameRateSummary& s) {
    char line[128];
    std::snprintf(line, sizeof line, "fps: frames %zu median %.1f p10 %.1f min %.1f", s.frames, s.median, s.p10, s.min);
    return line;
}

std::string FrameRate::reportLine() const { return format(summary()); }

double FrameRate::recent() const {
    double total = 0;
    size_t n = 0;
    // The frame that carries the total past half a second still counts: at 16 ms a frame, 32
    // frames make 0.512 s and give 62.5.
    for (auto it = seconds_.rbegin(); it != seconds_.rend() && total < 0.5; ++it, ++n) total += *it;
    return total > 0 ? double(n) / total : 0;
}

std::unique_ptr<SlowFrameLog> SlowFrameLog::fromEnvironment() {
    if (!std::getenv("STOPLINE_SLOW_FRAMES")) return nullptr;
    return std::make_unique<SlowFrameLog>();
}

bool SlowFrameLog::slow(double ms, double recentMedian) {
    return ms > 50 || (recentMedian > 0 && ms > 20 && ms > 2 * recentMedian);
}

std::string SlowFrameLog::add(const FramePhases& p, int scene, const std::string& note) {
    constexpr size_t kRecent = 120;
    const double ms = p.total();
    double median = 0;
    // Taken before this frame joins the window, so a stall cannot raise the median it is judged
    // by. On the first frame the median stays 0, which leaves just the 50 ms test.
    if (!recent_.empty()) {
        std::vector<double> sorted(recent_.begin(), recent_.end());
        std::nth_element(sorted.begin(), sorted.begin() + long(sorted.size() / 2), sorted.end());
        median = sorted[sorted.size() / 2];
    }
    recent_.push_back(ms);
    if (recent_.size() > kRecent) recent_.pop_front();
    ++frame_;
    if (!slow(ms, median)) return {};
    char line[256];
    std::snprintf(line, sizeof line,
                  "slow frame %zu scene %d: %.1f ms (median %.1f; input %.1f, update %.1f, draw %.1f, swap %.1f)%s%s",
                  frame_, scene, ms, median, p.input, p.update, p.draw, p.swap, note.empty() ? "" : " ", note.c_str());
    std::fprintf(stderr, "%s\n", line);
    return line;
}

}  // namespace sl
