#pragma once
// A candidate bus stop, inactive until the level draws it. Stop space: origin at the bay centre
// by the kerb, forward the direction of travel, +x towards the kerb and the sidewalk.
//
// Children, in order (the stop logic and the level set-up address them so):
//   0 "Gate"       the direction gate: a trigger tagged "checkdirection" facing the way in,
//                  covering the run-in and the bay (switched off once the stop is served)
//   1 "Bay"        the bay markers "park1".."park4" at its corners (each lit in or out as the
//                  bus covers it), the bay's paint and the blinking arrows, and by night a light
//                  over it (switched off once the stop is served)
//   2 "DropOff"    where leaving figures walk to, on the sidewalk
//   3 "passengers" one group per bus, in bus order, each of four or five figures
//   4 "Paths"      the figures' waypoint paths
//   5 "Shelter"    the shelter and the stop sign with the stop's name, solid, and a coin turning
//                  over the sign
// A stop the level does not draw stays switched off: nothing of it shows, the kerb is plain.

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
// this far off the kerb. A bus pulled in with its tyres a hand's width from the kerb stands on the
// bay's centre line: that is where a driver puts it, and the corner markers must agree.
inline constexpr float kBayHalfWidth = 1.4f;
inline constexpr float kBayKerbGap = 0.15f;

struct StopWiring {
    std::vector<GameObject*> buses;  // in bus order
    // Distance from the bay centre to the kerb, and the sidewalk's width and height.
    float kerb = 5.0f;
    // From the bay centre across to the centre of the lane the bus pulls in from.
    float laneSide = 0.0f;
    float sidewalk = 4.0f;
    float sidewalkHeight = 0.2f;
    // The night scene lights the bay and the shelter.
    bool night = false;
};

GameObject* buildStop(World& w, GameObject* parent, int index, const std::string& name, Vec3 bayCentre, Vec3 forward,
                      const StopWiring& wiring);

}  // namespace sl
