#pragma once
// The buses of the game, in bus-index order: what the shop charges for each, the stat bars it
// shows and the livery its model is painted in. The level scenes hold their buses in the same
// order, so the index saved as "vehicle" means the same bus everywhere.

#include <array>

#include "platform/visual/MeshRenderer.h"

namespace sl::buses {

struct BusSpec {
    const char* name;
    int price;  // bus 0 is the free starter bus
    // Stat bar targets, 0 to 1.
    float speed, engine, steering, power;
    MeshColor body;
    MeshColor stripe;
};

inline constexpr std::array<BusSpec, 4> kBuses{{
    {"City Hopper", 0, 0.4f, 0.35f, 0.8f, 0.3f, {0.95f, 0.75f, 0.1f, 1}, {0.15f, 0.15f, 0.15f, 1}},
    {"Metro Liner", 2500, 0.55f, 0.5f, 0.7f, 0.5f, {0.2f, 0.5f, 0.9f, 1}, {0.95f, 0.95f, 0.95f, 1}},
    {"Coach Express", 6000, 0.75f, 0.7f, 0.55f, 0.75f, {0.85f, 0.2f, 0.2f, 1}, {0.95f, 0.85f, 0.2f, 1}},
    {"Grand Tourer", 12000, 0.95f, 0.9f, 0.45f, 1.0f, {0.15f, 0.6f, 0.35f, 1}, {0.9f, 0.9f, 0.9f, 1}},
}};

inline constexpr int kBusCount = int(kBuses.size());

}  // namespace sl::buses
