#include "content/CityPlanting.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Random.h"

namespace sl::city {

namespace {

// The open grass at the junctions' corners, mown in stripes, with a raised flower bed and a few
// shrubs in each, set back from the sidewalks where no bus goes; and patches of longer and paler
// grass over the verges along the roads, so the grass between the blocks is not one flat green.
// Nothing here is solid: it is all kept well off the sidewalks.
constexpr MeshColor kFlowers[] = {{0.9f, 0.15f, 0.2f, 1},  {0.98f, 0.85f, 0.2f, 1}, {0.95f, 0.95f, 0.95f, 1},
                                  {0.92f, 0.45f, 0.7f, 1}, {0.55f, 0.3f, 0.8f, 1},  {0.98f, 0.55f, 0.15f, 1}};
constexpr float kStripeY = -0.015f;
// How far along a road from its kerbs' start the corners' planting reaches: tufts start beyond it,
// as a tuft under a stripe of the same mesh would be a face seen from inside.
constexpr float kCornerClear = 23.0f;
constexpr float kTuftY = -0.022f;

void flowerBed(MeshBuilder& b, Vec3 c, float radius, Random& rnd) {
    b.cylinder(c + Vec3{0, 0.09f, 0}, 1, radius + 0.15f, 0.18f, {0.62f, 0.6f, 0.56f, 1}, 8);
    b.disc(c + Vec3{0, 0.185f, 0}, 1, radius, {0.3f, 0.21f, 0.14f, 1}, 8, 1);
    for (int k = 0; k < 6; ++k) {
        const float a = float(k) * 2.4f, r = radius * 0.75f * std::sqrt(float(k + 1) / 6.0f);
        const MeshColor f = kFlowers[size_t(rnd.range(0, int(std::size(kFlowers))))];
        b.box(c + Vec3{std::cos(a) * r, 0.33f, std::sin(a) * r}, {0.42f, 0.28f, 0.42f}, f);
    }
}

void shrub(MeshBuilder& b, Vec3 at, Random& rnd) {
    const MeshColor leaf = shade(kLeaves[size_t(rnd.range(0, 3))], 0.9f);
    const float r = rnd.range(0.6f, 1.0f);
    b.cone(at, r, r * 1.8f, leaf, 5);
}

}  // namespace

void buildPlanting(CityMeshes& mesh, const MapLayout& map, const std::vector<Lot>& built) {
    Random rnd(uint64_t(map.buildingSeed) * 401 + 17);
    const float walkOut = map.roadWidth * 0.5f + kKerbWidth + map.sidewalk;
    auto wet = [&](Vec3 p, float margin) {
        return std::any_of(map.water.begin(), map.water.end(), [&](const MapBox& w) {
            return std::fabs(p.x - w.centre.x) < w.size.x * 0.5f + margin &&
                   std::fabs(p.z - w.centre.z) < w.size.z * 0.5f + margin;
        });
    };
    const MeshColor stripe = shade(kGrass, 1.1f);
    for (const MapNode& n : map.nodes) {
        if (n.deadEnd) continue;
        for (float sx : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f}) {
                constexpr float kSide = 20;
                const float q0 = walkOut + 1.5f;
                const Vec3 centre = n.position + Vec3{sx * (q0 + kSide * 0.5f), 0, sz * (q0 + kSide * 0.5f)};
                if (wet(centre, kSide)) continue;
                MeshBuilder& flat = mesh.at(centre, CityMeshes::Detail);
                const Vec3 corner = n.position + Vec3{sx * q0, 0, sz * q0};
                for (int k = 0; k < 8; k += 2) {
                    const float z0 = float(k) * kSide / 8, z1 = float(k + 1) * kSide / 8;
                    const Vec3 a = corner + Vec3{0, kStripeY, sz * z0},
                               b = corner + Vec3{sx * kSide, kStripeY, sz * z1};
                    flat.quad(a, {b.x, kStripeY, a.z}, b, {a.x, kStripeY, b.z}, stripe, Vec3::up());
                }
                MeshBuilder& props = mesh.at(centre, CityMeshes::Detail);
                flowerBed(props, centre + Vec3{rnd.range(-2.0f, 2.0f), 0, rnd.range(-2.0f, 2.0f)},
                          rnd.range(1.8f, 2.6f), rnd);
                for (int k = 0; k < 3; ++k) {
                    const float a = rnd.range(0.0f, 6.28f);
                    shrub(props, centre + Vec3{std::cos(a) * 6.5f, 0, std::sin(a) * 6.5f}, rnd);
                }
            }
    }
    // Tufts over the verges behind the sidewalks, fewer further back.
    for (const MapRoad& r : map.roads) {
        const RoadSpan s = spanOf(map, r);
        for (float side : {-1.0f, 1.0f})
            for (int k = 0; k < 32; ++k) {
                const float along = rnd.range(s.start + kCornerClear, s.end - kCornerClear),
                            back = walkOut + 1 + 26 * std::pow(rnd.value(), 1.5f);
                const Vec3 c = s.a + s.d * along + s.right * (side * back) + Vec3{0, kTuftY, 0};
                if (wet(c, 3)) continue;
                const float radius = rnd.range(0.8f, 2.2f), turn = rnd.range(0.0f, 6.28f);
                // Clear of the buildings and of the awnings and eaves they hold out over the ground.
                const Lot tuft = lotOf(c, {0, 0, 1}, radius + 1.5f, radius + 1.5f);
                if (std::any_of(built.begin(), built.end(), [&](const Lot& l) { return l.overlaps(tuft); })) continue;
                const MeshColor tint =
                    rnd.range(0, 3) == 0 ? MeshColor{0.5f, 0.6f, 0.3f, 1} : shade(kGrass, rnd.range(0.84f, 0.94f));
                MeshBuilder& detail = mesh.at(c, CityMeshes::Detail);
                // Four corners at uneven reaches: a patch, not a tile.
                Vec3 q[4];
                for (int e = 0; e < 4; ++e) {
                    const float a = turn + float(e) * kPi * 0.5f, r = radius * (e % 2 ? 0.65f : 1.0f);
                    q[e] = c + Vec3{std::cos(a) * r, 0, std::sin(a) * r};
                }
                detail.quad(q[0], q[1], q[2], q[3], tint, Vec3::up());
            }
    }
}

}  // namespace sl::city
