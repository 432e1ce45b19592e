#pragma once
// What a traffic vehicle must stop short of, measured from its front bumper along the road: a
// closed stop line across its lane, or a body (another vehicle, the player's bus) in its path.
// Plain geometry on the ground plane; the vehicle's controller turns the distances into speed.

#include <limits>
#include <vector>

#include "platform/core/Math.h"

namespace sl {

// A body on the ground: centre, heading (unit length, level), bumper-to-bumper length and width.
struct Footprint {
    Vec3 position;
    Vec3 forward = Vec3::forward();
    float length = 4.5f;
    float width = 2.0f;

    // A footprint for an object's pose, its heading levelled and normalised.
    static Footprint of(Vec3 position, Vec3 forward, float length, float width);
    // The two boxes overlap, or come within `margin` of each other.
    bool overlaps(const Footprint& other, float margin = 0) const;
};

class TrafficLookout {
public:
    // Points along the way ahead, with the box on the ground that holds them.
    struct Way {
        std::vector<Vec3> points;
        float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
        void fitBounds();
    };

    static constexpr float kNone = std::numeric_limits<float>::infinity();

    // How far ahead a vehicle looks.
    float range = 40;
    // Room kept beside the vehicle on each side: a body that close to its path is in the way.
    float sideMargin = 0.4f;

    // Front bumper to the line, or kNone for a line of another lane, another direction of travel,
    // out of range, or one the front has already crossed. `lineForward` is unit length and level.
    float toStopLine(const Footprint& me, Vec3 linePosition, Vec3 lineForward, float lineWidth) const;
    // Front bumper to the nearest side of `other` (0 when they already touch), or kNone when
    // `other` is not ahead in the vehicle's path.
    float toBody(const Footprint& me, const Footprint& other) const;

    // Distance from the first of `path` (points along the way ahead, `step` apart, starting at the
    // front bumper) to the body, when the way passes within `margin` of it; kNone when it does not.
    static float alongPath(const Way& path, float step, const Footprint& other, float margin);

    // Whether a ground point lies on the body or within `margin` of it.
    static bool covers(const Footprint& body, Vec3 p, float margin);

    // The highest speed from which the vehicle still comes to rest `standoff` short of a thing
    // `gap` ahead, braking at `deceleration`.
    static float speedFor(float gap, float standoff, float deceleration);
};

}  // namespace sl
