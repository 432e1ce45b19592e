#pragma once
// A candidate bus stop, inactive until the level draws it. Stop space: origin at the bay centre
// by the kerb, forward the direction of travel, +x towards the kerb and the sidewalk.
//
// Children, in order (the stop logic and the level set-up address them so):
//   0 "Gate"       the direction gate: a trigger tagged "checkdirection" facing the way in,
//                  covering the run-in and the bay (switched off once the stop is served)
//   1 "Bay"        the bay markers "park1".."park4" at its corners, its paint and the blinking
//                  arrows (switched off once the stop is served)
//   2 "DropOff"    where leaving figures walk to, on the sidewalk
//   3 "passengers" one group per bus, in bus order, each of four or five figures
//   4 "Paths"      the figures' waypoint paths
//   5 "Shelter"    the coin turning over the stop sign (the shelter and the sign are the city's)

#include <string>
#include <vector>

#include "content/PassengerPrefab.h"
#include "platform/core/Math.h"

namespace sl {

class World;
class GameObject;

inline constexpr int kFewestFiguresPerGroup = 4;

// Bay geometry in stop space.
inline constexpr float kBayMarkerX = 0.9f;
inline constexpr float kBayMarkerZ = 4.8f;
inline constexpr float kBayMarkerSize = 0.8f;
inline constexpr float kGateBack = 20.0f;  // run-in behind the bay centre
inline constexpr float kGateAhead = 8.0f;  // beyond it
inline constexpr float kGateWidth = 4.4f;  // the bay, a little over
// The bay's painted outline is this far either side of its centre line, and its kerb-side line
// this far off the kerb.
inline constexpr float kBayHalfWidth = 1.7f;
inline constexpr float kBayKerbGap = 0.3f;

struct StopWiring {
    std::vector<GameObject*> buses;  // in bus order
    // Distance from the bay centre to the kerb, and the sidewalk's width and height.
    float kerb = 5.0f;
    // From the bay centre across to the centre of the lane the bus pulls in from.
    float laneSide = 0.0f;
    float sidewalk = 4.0f;
    float sidewalkHeight = 0.2f;
};

class MeshBuilder;

// The shelter and the stop sign with the stop's name, into a city mesh, for the stop whose bay
// centre and heading are given (world space); kerb and sidewalk as in StopWiring.
void stopFurniture(MeshBuilder& b, const std::string& name, Vec3 bayCentre, float yawDeg, float kerb, float sidewalk,
                   float sidewalkHeight);
// The shelter and the sign as solids, so that a bus meets them as it meets a kerb.
void stopFurnitureSolids(World& w, GameObject* holder, Vec3 bayCentre, float yawDeg, float kerb, float sidewalk,
                         float sidewalkHeight);

GameObject* buildStop(World& w, GameObject* parent, int index, const std::string& name, Vec3 bayCentre, Vec3 forward,
                      const StopWiring& wiring);

}  // namespace sl
