#pragma once

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "content/DetailRange.h"
#include "content/MeshParts.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace sl::city {

// The city's static geometry, sorted into square cells, a mesh per cell and kind: the masses of
// the buildings (they cast the shadows), what lies flat on the ground, the fine detail laid over
// the walls, the props on the sidewalks, and what glows. A few hundred big meshes instead of
// thousands of boxes; a cell out of view is skipped whole, and detail and props far from the bus
// are switched off (DetailRange).
class CityMeshes {
public:
    enum Kind { Mass, Flat, Detail, Props, Glow, kKinds };

    MeshBuilder& at(Vec3 p, Kind k) {
        const std::pair<int, int> key{int(std::floor(p.x / kCell)), int(std::floor(p.z / kCell))};
        return cells_[key][size_t(k)];
    }

    void attach(World& w, GameObject* parent, bool night) {
        auto* range = parent->addComponent<DetailRange>();
        for (auto& [key, kinds] : cells_) {
            const std::string cell = std::to_string(key.first) + "," + std::to_string(key.second);
            const Vec3 centre{(float(key.first) + 0.5f) * kCell, 0, (float(key.second) + 0.5f) * kCell};
            if (!kinds[Mass].empty()) kinds[Mass].attach(w, parent, "Block " + cell);
            if (!kinds[Flat].empty()) kinds[Flat].attach(w, parent, "Ground " + cell, false, false);
            // The walls' detail and the lit windows face sideways: the map from above goes without.
            if (!kinds[Detail].empty())
                range->add(kinds[Detail].attach(w, parent, "Detail " + cell, false, false, false), centre);
            if (!kinds[Props].empty()) range->add(kinds[Props].attach(w, parent, "Props " + cell), centre);
            // Lit windows and lamps, the night's only.
            if (!kinds[Glow].empty()) kinds[Glow].attach(w, parent, "Windows", night, false, false);
        }
    }

private:
    static constexpr float kCell = 60;
    std::map<std::pair<int, int>, std::array<MeshBuilder, kKinds>> cells_;
};

}  // namespace sl::city
