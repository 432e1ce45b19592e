#pragma once
// A waiting passenger: an animated figure tagged "passenger" with its logic, its animator flags,
// a trigger capsule the bus feels, and a waypoint mover on a path into one bus and to one seat.
//
// The path runs through points of the bus (beside it, the door outside and inside, the aisle, the
// seat), so the figure finds the bus wherever it stands in the bay, and walks out of it again at
// any later stop. Waypoint events: `StopAndTurnArround` at the first point (the end of the way
// out), `SitNow` at the seat.

#include <string>

#include "platform/core/Math.h"

namespace sl {

class World;
class GameObject;
struct BoardingPoints;

// Waypoint indices of a boarding path.
inline constexpr int kPathTurnAround = 0;
inline constexpr int kPathSeat = 4;

struct FigureLook {
    float shirtHue = 0;  // 0..1, picks the shirt colour
    float height = 1.75f;
};

// The figure's "Model": body and head in one mesh, arms, legs and shins turning about their
// joints, posed by a FigureMotion added to `figure`. Skin, hair, clothes and build follow from
// `look`. A few hundred triangles.
GameObject* buildFigureModel(World& w, GameObject* figure, const FigureLook& look);

// A figure at `pos` (parent space) facing `yawDeg`, whose path (built under `paths`) leads
// through `bus` to seat `seat`.
GameObject* buildFigure(World& w, GameObject* parent, const std::string& name, Vec3 pos, float yawDeg,
                        const FigureLook& look, const BoardingPoints& bus, int seat, GameObject* paths);

}  // namespace sl
