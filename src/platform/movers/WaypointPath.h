#pragma once
// A path of waypoints made in the scene editor: the objects of `waypoints` in list order, or,
// when that list is empty, the children of this object in child order. Positions are read from
// the waypoint objects in world space, so a path moves with whatever carries it. A path marked
// `loop` runs on from its last waypoint back to its first.
//
// The route geometry (points, distances, turns) is worked out once and kept: a path of child
// waypoints is measured again only when the path object itself moves or its waypoint count
// changes; a path of listed waypoints, which may stand anywhere, once per physics step. Code that
// moves single waypoints of a path in use calls refresh().
//
// Each waypoint may carry a Waypoint component with its arrival event; events(i) makes one for
// content builders. AI car controllers driving the path sign on to it (drivers()), which is how
// a car finds the cars ahead of it on the same route.

#include <cstddef>
#include <vector>

#include "platform/core/Binding.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace sl {

class AiCarController;

class WaypointPath : public Component {
public:
    SL_FIELD(std::vector<ObjRef>, waypoints, optional());
    SL_FIELD(bool, loop) = false;

    size_t count() const;
    GameObject* waypoint(size_t i) const;
    Vec3 point(size_t i) const;
    // The arrival event of waypoint i, made on first use; i must be below count().
    BindingList& events(size_t i);

    // Route geometry (see above). Distances are measured along the path from waypoint 0.
    const std::vector<Vec3>& points() const;
    // distanceAt() and turnAt() of every waypoint, for loops over the whole route: one check of
    // the kept geometry instead of one per waypoint. Valid until something moves.
    const std::vector<float>& distances() const;
    const std::vector<float>& turns() const;
    // Whole length, with the closing leg of a loop.
    float length() const;
    // Distance along the path at which waypoint i lies.
    float distanceAt(size_t i) const;
    // Turn at waypoint i between the leg that arrives and the leg that leaves, in degrees on the
    // ground (0 straight on, 90 a right angle); 0 at the two ends of an open path.
    float turnAt(size_t i) const;
    // The point at a distance along the path (wrapped on a loop, held at the ends otherwise).
    Vec3 pointAt(float distance) const;
    // Direction of travel on the ground at a distance along the path.
    Vec3 directionAt(float distance) const;
    // Distance along the path of the point nearest to p.
    float project(Vec3 p) const;
    // Shortest distance from a to b going forward along the path; on an open path, negative
    // when b lies behind a.
    float forwardGap(float a, float b) const { return forwardGap(loop, length(), a, b); }
    // The same on a path of the given kind and length, for callers holding the length already.
    static float forwardGap(bool loop, float length, float a, float b);

    // Measures the waypoints again at the next use.
    void refresh() { geoValid_ = false; }
    // A new number each time the geometry is measured anew (unique across all paths): what was
    // worked out from it holds while this stays the same.
    uint64_t geometryVersion() const;

    const std::vector<AiCarController*>& drivers() const { return drivers_; }
    void addDriver(AiCarController* c);
    void removeDriver(AiCarController* c);

private:
    struct Geometry {
        std::vector<Vec3> points;
        std::vector<float> along;  // distance at each waypoint
        std::vector<float> turn;
        float length = 0;
    };
    const Geometry& geometry() const;
    size_t legAt(float distance, float& intoLeg) const;

    mutable Geometry geo_;
    mutable double geoStamp_ = -1;
    mutable bool geoValid_ = false;
    mutable Vec3 geoPosition_;
    mutable Quat geoRotation_;
    // Child waypoints: the kept geometry holds while the path's stamp stays below this (0: look).
    mutable uint64_t geoEpoch_ = 0;
    mutable uint64_t geoVersion_ = 0;
    uint64_t settledEpoch() const;
    std::vector<AiCarController*> drivers_;
};

}  // namespace sl
