#pragma once
// The player's bus: one of the catalogue's buses with its vehicle physics and input adapter, the
// stop logic, the speedometer, the red-light look-ahead, and the children the level relies on: "Audio",
// "campos" (six camera positions, the second a camera mounted at the driver's seat),
// "backlights", "carsignals" (right lamps, then left lamps), "passengers" (where boarded figures
// ride), the door leaves, and the points the stops' figures walk to.
//
// No bus carries the simpler bay check beside the stop logic: both react to the same bay markers,
// and the bay check, which knows no direction gate, would end the level at the first bay filled,
// whichever way the bus came in and before anyone boarded.
//
// Bus space: origin on the road between the wheels, forward +z, the door side +x (traffic keeps
// to the right, so the doors face the kerb).

#include <vector>

#include "content/BusCatalogue.h"

namespace sl {

class World;
class GameObject;
class CameraController;
class SoundManager;
struct LevelUi;

inline constexpr float kBusLength = buses::kBusSize.length;
inline constexpr float kBusWidth = buses::kBusSize.width;
inline constexpr float kBusFloor = buses::kBusSize.floor;

struct BusWiring {
    const LevelUi* ui = nullptr;
    CameraController* camera = nullptr;
    SoundManager* sound = nullptr;
    bool night = false;
};

// Bus `index` of the catalogue, inactive, under `parent` (the bus holder).
GameObject* buildBus(World& w, GameObject* parent, int index, const buses::BusType& type, const BusWiring& wiring);

// The drawn bus alone, as the shop shows it: its "Model" child (body, windows, displays, wheels)
// under `bus`, in bus space.
GameObject* buildBusLook(World& w, GameObject* bus, const buses::BusType& type, bool night);

// The points of a bus that a boarding figure walks through, in order: beside the bus, outside the
// front door, inside it, the aisle beside its seat, the seat.
struct BoardingPoints {
    GameObject* approach = nullptr;
    GameObject* doorOutside = nullptr;
    GameObject* doorInside = nullptr;
    std::vector<GameObject*> aisle;  // per seat
    std::vector<GameObject*> seats;
    GameObject* riders = nullptr;  // where each waiting figure puts its own first and last points
};
BoardingPoints boardingPoints(const GameObject& bus);

}  // namespace sl
