#pragma once
// Holds the frame rate by trading the 3D view's resolution for time. Each window frame reports
// how long its work took (input to shown, without the frame cap's wait); when the recent frames
// run over the budget the view is drawn at fewer pixels, and when they have room to spare for a
// while it climbs back towards the quality preset's own scale. On a machine that keeps up the
// scale never moves. The interface is always drawn at the window's size, so it stays sharp.

#include <array>
#include <cstddef>

namespace sl {

class DynamicScale {
public:
    // The scale never drops below this share of the window's width and height.
    static constexpr float kLowest = 0.5f;
    // Frames are aimed at this much work (ms), under a 60 Hz frame's 16.7 so that the slower
    // frames of a busy view still make it.
    static constexpr double kAimMs = 13.5;

    // The preset's own scale, the most the view is drawn at; a change starts from it again.
    void setCeiling(float highest);
    // The share of the window's width and height to draw the next frame's view at.
    float scale() const { return scale_; }
    // One frame's work in milliseconds. Frames far too long to be drawing (a scene load, the
    // window dragged) say nothing of the view and are ignored.
    void frameWorked(double ms);
    // Back to the preset's scale.
    void reset();

private:
    static constexpr size_t kWindow = 8;
    std::array<double, kWindow> recent_{};
    size_t count_ = 0;
    float ceiling_ = 1;
    float scale_ = 1;
    int calm_ = 0;   // frames since the last change
    int spare_ = 0;  // frames in a row with room to spare
};

}  // namespace sl
