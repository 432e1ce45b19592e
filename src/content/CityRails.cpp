#include "content/CityRails.h"

#include <algorithm>
#include <vector>

#include "platform/core/World.h"

namespace sl::city {

namespace {

// Guard rails: how far behind the sidewalk, how far on along a side road, how high the solid part.
constexpr float kRailSetback = 0.8f;
constexpr float kRailRun = 24.0f;
constexpr float kRailHeight = 1.2f;
constexpr float kRailPiece = 12.0f;
constexpr MeshColor kRail{0.72f, 0.74f, 0.76f, 1};
constexpr MeshColor kBoardRed{0.85f, 0.12f, 0.1f, 1};
constexpr MeshColor kBoardWhite{0.95f, 0.95f, 0.95f, 1};

// A guard rail from a to b on the ground: a steel beam on posts, and one solid box to stop a bus.
void railing(World& w, GameObject* holder, CityMeshes& mesh, Vec3 a, Vec3 b) {
    const Vec3 d = (b - a).normalized();
    const float len = distance(a, b), yaw = yawOf(d);
    collider(w, holder, "Railing", (a + b) * 0.5f + Vec3{0, kRailHeight * 0.5f, 0}, {0.3f, kRailHeight, len}, yaw);
    // In pieces of a cell or so, each filed in the cell it lies in.
    for (float t = 0; t < len - 0.01f; t += kRailPiece) {
        const float piece = std::min(kRailPiece, len - t);
        const Vec3 mid = a + d * (t + piece * 0.5f);
        MeshBuilder& m = mesh.at(mid, CityMeshes::Props);
        m.place(mid, yaw);
        m.box({0, 0.62f, 0}, {0.08f, 0.3f, piece}, kRail);
        for (float z = 1.0f; z < piece; z += 2.0f) m.box({0, 0.35f, z - piece * 0.5f}, {0.1f, 0.7f, 0.1f}, kPole);
        m.place({});
    }
}

}  // namespace

// Where a road runs into a junction with no road straight on, a bus that overshoots meets a guard
// rail at the back of the sidewalk, not open ground; red and white boards on it face the road
// that ends there. Where the junction has roads to the side the rail runs on along their outer edge.
void buildRails(World& w, GameObject* root, CityMeshes& mesh, const MapLayout& map) {
    GameObject* holder = w.createObject("Railings", root);
    const float back = map.roadWidth * 0.5f + kKerbWidth + map.sidewalk + kRailSetback;
    for (size_t n = 0; n < map.nodes.size(); ++n) {
        const MapNode& node = map.nodes[n];
        if (node.deadEnd) continue;
        std::vector<Vec3> out;  // from the junction along each of its roads
        for (int ri : node.roads) {
            const MapRoad& r = map.roads[size_t(ri)];
            out.push_back(map.direction(int(n), r.a == int(n) ? r.b : r.a));
        }
        auto hasRoad = [&](Vec3 d) {
            return std::any_of(out.begin(), out.end(), [&](Vec3 o) { return dot(o, d) > 0.9f; });
        };
        for (const Vec3 d : out) {
            if (hasRoad(-d)) continue;
            const Vec3 across = cross(Vec3::up(), d);
            const Vec3 base = node.position - d * back;
            const float from = -back - (hasRoad(-across) ? kRailRun : 0.0f);
            const float to = back + (hasRoad(across) ? kRailRun : 0.0f);
            railing(w, holder, mesh, base + across * from, base + across * to);
            MeshBuilder& m = mesh.at(base, CityMeshes::Props);
            m.place(base, yawOf(across));
            for (int k = -3; k <= 3; ++k)
                m.box({0.1f, 1.05f, float(k) * 0.9f}, {0.04f, 0.45f, 0.9f}, k % 2 == 0 ? kBoardRed : kBoardWhite);
            m.place({});
        }
    }
}

}  // namespace sl::city
