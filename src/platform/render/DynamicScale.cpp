#include "platform/render/DynamicScale.h"

#include <algorithm>
#include <cmath>

namespace sl {

namespace {
// Above this a frame was not spent drawing.
constexpr double kIgnoredMs = 120;
// A change waits this many frames for the new scale's frames to be measured.
constexpr int kSettleFrames = 6;
// Room to spare: the median under this share of the aim, this many frames in a row.
constexpr double kSpareShare = 0.8;
constexpr int kSpareFrames = 30;
}  // namespace

void DynamicScale::setCeiling(float highest) {
    if (highest == ceiling_) return;
    ceiling_ = highest;
    reset();
}

void DynamicScale::frameWorked(double ms) {
    if (!(ms > 0) || ms > kIgnoredMs) return;
    recent_[count_++ % kWindow] = ms;
    ++calm_;
    if (count_ < kWindow || calm_ < kSettleFrames) return;
    std::array<double, kWindow> sorted = recent_;
    std::nth_element(sorted.begin(), sorted.begin() + kWindow / 2, sorted.end());
    const double median = sorted[kWindow / 2];
    if (median > kAimMs) {
        // Most of a frame's time is the view's pixels, which go with the scale squared; the
        // step is bounded so one odd stretch of frames does not blur the picture at once.
        const float step = std::clamp(float(std::sqrt(kAimMs / median)), 0.85f, 0.98f);
        scale_ = std::max(scale_ * step, std::min(kLowest, ceiling_));
        calm_ = 0;
        spare_ = 0;
    } else if (median < kAimMs * kSpareShare && scale_ < ceiling_) {
        if (++spare_ >= kSpareFrames) {
            scale_ = std::min(ceiling_, scale_ + 0.025f);
            calm_ = 0;
            spare_ = 0;
        }
    } else {
        spare_ = 0;
    }
}

void DynamicScale::reset() {
    count_ = 0;
    scale_ = ceiling_;
    calm_ = 0;
    spare_ = 0;
}

}  // namespace sl
