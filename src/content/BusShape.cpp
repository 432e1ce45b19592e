#include <algorithm>
#include <utility>
#include <vector>

#include "content/BusParts.h"

namespace sl::bus {

Shape shapeOf(const buses::BusType& type) {
    Shape s{type.shape,
            kHalfLength,
            -kHalfLength,
            type.roof,
            1.2f,
            type.roof - 0.38f,
            0.95f,
            0.3f,
            0.2f,
            kBusFloor,
            {{kFrontDoorZ, 1.25f, 2}, {kRearDoorZ, 1.3f, 2}},
            {0.3f, 0.4f, 0.46f, 1},
            0.42f};
    switch (type.shape) {
        case buses::BusBody::Midi:
            s.winBottom = 1.25f;
            s.bevel = 0.26f;
            s.doors = {{kFrontDoorZ, 1.15f, 2}, {kRearDoorZ, 1.15f, 2}};
            break;
        case buses::BusBody::City: break;
        case buses::BusBody::Coach:
            s.winBottom = 1.75f, s.winTop = type.roof - 0.3f, s.screenBottom = 1.15f, s.nose = 0.55f, s.bevel = 0.34f;
            s.deck = 1.15f;
            break;
        case buses::BusBody::HighDeck:
            s.winBottom = 2.0f, s.winTop = type.roof - 0.18f, s.screenBottom = 1.2f, s.nose = 0.6f, s.bevel = 0.42f;
            s.deck = 1.35f;
            break;
    }
    if (s.coach()) {
        // One narrow door at the front, up steps to the deck; the glass is tinted dark.
        s.doors = {{kFrontDoorZ, 0.9f, 1}};
        s.tint = {0.07f, 0.08f, 0.1f, 1};
        s.glassAlpha = 0.64f;
    }
    return s;
}

// The stretches of [z0, z1] on one side that no door interrupts: all of it on the left, around
// the door openings on the right. Slivers narrower than a pillar are dropped.
std::vector<std::pair<float, float>> clearOfDoors(const Shape& s, float side, float z0, float z1) {
    std::vector<std::pair<float, float>> out;
    float from = z0;
    if (side > 0)
        for (auto it = s.doors.rbegin(); it != s.doors.rend(); ++it) {
            const float d0 = it->z - it->width * 0.5f, d1 = it->z + it->width * 0.5f;
            if (d1 <= from || d0 >= z1) continue;
            if (d0 - from > 0.12f) out.push_back({from, d0});
            from = d1;
        }
    if (z1 - from > 0.12f) out.push_back({from, z1});
    return out;
}

// An upright rectangle on the side wall at x (facing out), from z0 to z1 and y0 to y1.
void sidePanel(MeshBuilder& b, float x, float z0, float z1, float y0, float y1, MeshColor c) {
    b.quad({x, y0, z0}, {x, y0, z1}, {x, y1, z1}, {x, y1, z0}, c, {x, 0, 0});
}

// An upright rectangle across the bus at z (facing out, front or back), from x0 to x1 and y0 to y1.
void endPanel(MeshBuilder& b, float z, float x0, float x1, float y0, float y1, MeshColor c) {
    b.quad({x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}, c, {0, 0, z});
}

// An upright wall at x, seen from the side `facing` points to (+1 or -1 along x), from z0 to z1
// and y0 to y1, with the holes left open (they may overlap).
void wall(MeshBuilder& b, float x, float facing, float z0, float z1, float y0, float y1, const std::vector<Hole>& holes,
          MeshColor c) {
    std::vector<float> cuts{z0, z1};
    for (const Hole& h : holes)
        for (float z : {h.z0, h.z1})
            if (z > z0 && z < z1) cuts.push_back(z);
    std::sort(cuts.begin(), cuts.end());
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        const float a = cuts[i], e = cuts[i + 1];
        if (e - a < 1e-4f) continue;
        const float mid = (a + e) * 0.5f;
        std::vector<std::pair<float, float>> gaps;
        for (const Hole& h : holes)
            if (mid > h.z0 && mid < h.z1) gaps.push_back({h.y0, h.y1});
        std::sort(gaps.begin(), gaps.end());
        float y = y0;
        for (auto [g0, g1] : gaps) {
            if (g0 > y)
                b.quad({x, y, a}, {x, y, e}, {x, std::min(g0, y1), e}, {x, std::min(g0, y1), a}, c, {facing, 0, 0});
            y = std::max(y, g1);
            if (y >= y1) break;
        }
        if (y < y1) b.quad({x, y, a}, {x, y, e}, {x, y1, e}, {x, y1, a}, c, {facing, 0, 0});
    }
}

// The openings in one side: the window band, and on the door side the doors, skirt to door top.
std::vector<Hole> sideHoles(const Shape& s, float side) {
    std::vector<Hole> holes{{s.bandStart(), s.bandEnd(), s.winBottom, s.winTop}};
    if (side > 0)
        for (const Door& d : s.doors)
            holes.push_back({d.z - d.width * 0.5f, d.z + d.width * 0.5f, kSkirtY, s.doorTop()});
    return holes;
}

}  // namespace sl::bus
