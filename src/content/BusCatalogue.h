#pragma once
// The buses of the game, in bus-index order: what the shop charges for each, the stat bars it
// shows and the livery its model is painted in. The level scenes hold their buses in the same
// order, so the index saved as "vehicle" means the same bus everywhere.

#include <array>

#include "platform/visual/MeshRenderer.h"

namespace sl::buses {

// The measures all four buses are built to, in metres, in bus space (origin on the road between
// the wheels, forward +z). The physics body, the drawn body, the boarding points, the bay
// diagram and traffic's picture of the player's bus all read them here. The length is the one the
// bays' four markers are laid out for: a shorter bus misses a marker as often as not.
struct BusSize {
    float length;     // bumper to bumper
    float width;      // side to side, mirrors not counted
    float floor;      // where the physics body starts and the boarding figures step in
    float frontAxle;  // the steered axle, ahead of the origin
    float rearAxle;   // the driven axle, behind it
    float wheelRadius;
};
inline constexpr BusSize kBusSize{11.6f, 2.5f, 0.6f, 3.3f, -2.7f, 0.5f};

// How a bus is built: a short low-floor city bus, a 12 m city bus, a coach, a high-deck tourer.
enum class BusBody { Midi, City, Coach, HighDeck };

struct BusType {
    const char* name;
    int price;  // bus 0 is the free starter bus
    // Stat bar targets, 0 to 1.
    float speed, engine, steering, power;
    MeshColor body;
    MeshColor stripe;
    BusBody shape;
    // Roof height in metres; the physics body reaches up to it.
    float roof;
    // What the destination display shows.
    const char* route;
    const char* destination;
};

inline constexpr std::array<BusType, 4> kBuses{{
    {"City Hopper",
     0,
     0.4f,
     0.35f,
     0.8f,
     0.3f,
     {0.95f, 0.75f, 0.1f, 1},
     {0.15f, 0.15f, 0.15f, 1},
     BusBody::Midi,
     3.05f,
     "7",
     "CENTRE"},
    {"Metro Liner",
     2500,
     0.55f,
     0.5f,
     0.7f,
     0.5f,
     {0.2f, 0.5f, 0.9f, 1},
     {0.95f, 0.95f, 0.95f, 1},
     BusBody::City,
     3.2f,
     "42",
     "STATION"},
    {"Coach Express",
     6000,
     0.75f,
     0.7f,
     0.55f,
     0.75f,
     {0.85f, 0.2f, 0.2f, 1},
     {0.95f, 0.85f, 0.2f, 1},
     BusBody::Coach,
     3.5f,
     "X1",
     "EXPRESS"},
    {"Grand Tourer",
     12000,
     0.95f,
     0.9f,
     0.45f,
     1.0f,
     {0.15f, 0.6f, 0.35f, 1},
     {0.9f, 0.9f, 0.9f, 1},
     BusBody::HighDeck,
     3.75f,
     "100",
     "TOURS"},
}};

inline constexpr int kBusCount = int(kBuses.size());

}  // namespace sl::buses
