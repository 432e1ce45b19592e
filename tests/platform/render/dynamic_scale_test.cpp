#include <gtest/gtest.h>

#include <limits>

#include "platform/render/DynamicScale.h"

using sl::DynamicScale;

namespace {

// The scale after `frames` more frames that each took `ms`.
float after(DynamicScale& d, int frames, double ms) {
    for (int i = 0; i < frames; ++i) d.frameWorked(ms);
    return d.scale();
}

DynamicScale withCeiling(float highest) {
    DynamicScale d;
    d.setCeiling(highest);
    return d;
}

}  // namespace

TEST(DynamicScale, FollowsTheFramesWorkBetweenTheFloorAndThePresetsScale) {
    DynamicScale d = withCeiling(0.75f);
    EXPECT_FLOAT_EQ(d.scale(), 0.75f);
    // Frames within the aim leave the preset's picture alone, however long it goes on.
    EXPECT_FLOAT_EQ(after(d, 600, DynamicScale::kAimMs * 0.9), 0.75f);
    // Slow frames: the scale goes down in bounded steps, never below the floor.
    const float first = after(d, 8, 30);
    EXPECT_LT(first, 0.75f);
    EXPECT_GT(first, 0.5f);
    EXPECT_FLOAT_EQ(after(d, 600, 60), DynamicScale::kLowest);
    // Fast frames again: it climbs back to the preset's scale and no further.
    const float climbing = after(d, 60, 5);
    EXPECT_GT(climbing, DynamicScale::kLowest);
    EXPECT_LT(climbing, 0.75f);
    EXPECT_FLOAT_EQ(after(d, 2000, 5), 0.75f);
    // Another preset starts from its own scale; one smaller than the floor keeps it.
    after(d, 600, 60);
    d.setCeiling(0.67f);
    EXPECT_FLOAT_EQ(d.scale(), 0.67f);
    d.setCeiling(0.4f);
    EXPECT_FLOAT_EQ(after(d, 600, 60), 0.4f);
}

TEST(DynamicScale, OneOffStallsAndLoadsDoNotBlurThePicture) {
    DynamicScale d = withCeiling(0.75f);
    // A scene load or a dragged window: far too long to have been drawing.
    EXPECT_FLOAT_EQ(after(d, 50, 500), 0.75f);
    // A single slow frame among quick ones is outvoted by the median.
    for (int i = 0; i < 300; ++i) d.frameWorked(i % 8 == 0 ? 40.0 : 8.0);
    EXPECT_FLOAT_EQ(d.scale(), 0.75f);
    // Nonsense times are ignored.
    EXPECT_FLOAT_EQ(after(d, 50, -1), 0.75f);
    d.frameWorked(std::numeric_limits<double>::quiet_NaN());
    EXPECT_FLOAT_EQ(d.scale(), 0.75f);
    // After a reset the preset's scale is back at once.
    after(d, 600, 60);
    d.reset();
    EXPECT_FLOAT_EQ(d.scale(), 0.75f);
}
