#include "content/ParkedCars.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "content/TrafficPrefab.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"

namespace sl::city {

namespace {

// Parked cars along the kerbs, nose to tail with gaps, where no bus needs the kerb: clear of the
// junctions (a bus turning in or out runs wide over the shoulder there), of every stop's bay with
// its run-in and all the kerb on from it to the next junction (a bus that leaves the bay without
// pulling back into the lane drives on along the kerb), and of the roads to a dead end (where the
// bus turns round). On the ring road they stand along its outer kerbs only, so that its inner kerbs
// stay a plain kerb all the way round.
constexpr float kParkFromJunction = 55.0f;
constexpr float kParkBeforeBay = 45.0f;
constexpr float kParkKerbGap = 0.25f;

}  // namespace

void buildParkedCars(World& w, GameObject* root, CityMeshes& mesh, const MapLayout& map) {
    GameObject* holder = w.createObject("Parked cars", root);
    Random rnd(uint64_t(map.buildingSeed) * 104729 + 11);
    Vec3 lo{1e9f, 0, 1e9f}, hi{-1e9f, 0, -1e9f};
    for (const MapNode& n : map.nodes)
        if (!n.deadEnd) {
            lo = {std::min(lo.x, n.position.x), 0, std::min(lo.z, n.position.z)};
            hi = {std::max(hi.x, n.position.x), 0, std::max(hi.z, n.position.z)};
        }
    const Vec3 middle = (lo + hi) * 0.5f;
    auto onEdge = [&](Vec3 a, Vec3 b) {
        auto same = [](float u, float v, float e) { return std::fabs(u - e) < 1 && std::fabs(v - e) < 1; };
        return same(a.x, b.x, lo.x) || same(a.x, b.x, hi.x) || same(a.z, b.z, lo.z) || same(a.z, b.z, hi.z);
    };
    for (const MapRoad& r : map.roads) {
        if (map.nodes[size_t(r.a)].deadEnd || map.nodes[size_t(r.b)].deadEnd) continue;
        const Vec3 pa = map.nodes[size_t(r.a)].position, pb = map.nodes[size_t(r.b)].position;
        const bool ring = onEdge(pa, pb);
        // Each kerb as the traffic along it sees it: from `from` to `to`, the kerb on its right.
        for (const auto& [from, to] : {std::pair{r.a, r.b}, std::pair{r.b, r.a}}) {
            const Vec3 a = map.nodes[size_t(from)].position;
            const Vec3 d = map.direction(from, to), right = cross(Vec3::up(), d);
            if (ring && dot(right, ((pa + pb) * 0.5f) - middle) <= 0) continue;
            std::vector<std::pair<float, float>> keepOut;
            for (const MapStop& st : map.stops)
                if (st.place.from == from && st.place.to == to)
                    keepOut.push_back({st.place.t * r.length - kParkBeforeBay, r.length});
            for (const MapBox& o : map.obstacles) {
                const float along = dot(o.centre - a, d);
                if (std::fabs(dot(o.centre - a, right) - map.roadWidth * 0.5f) < 8)
                    keepOut.push_back({along - 8, along + 8});
            }
            auto clear = [&](float t0, float t1) {
                return std::none_of(keepOut.begin(), keepOut.end(),
                                    [&](const auto& k) { return t1 > k.first && t0 < k.second; });
            };
            const float yaw = yawOf(d);
            GameObject* kerbside = nullptr;
            for (float t = kParkFromJunction + rnd.range(0.0f, 6.0f); t < r.length - kParkFromJunction;) {
                const int look = rnd.range(0, 8);
                MeshBuilder& props = mesh.at(a + d * t, CityMeshes::Props);
                // A gap of a car or two now and then, as a street's parking has.
                if (rnd.range(0, 4) == 0) {
                    t += rnd.range(5.0f, 12.0f);
                    continue;
                }
                const Vec3 size = carSize(look);
                if (t + size.z > r.length - kParkFromJunction) break;
                if (!clear(t, t + size.z)) {
                    t += 2;
                    continue;
                }
                const float kerb = map.roadWidth * 0.5f - kParkKerbGap - size.x * 0.5f - rnd.range(0.0f, 0.1f);
                const Vec3 centre = a + d * (t + size.z * 0.5f) + right * kerb + Vec3{0, kRoadY, 0};
                const float turn = yaw + rnd.range(-1.5f, 1.5f);
                props.place(centre, turn);
                parkedCarMesh(props, look);
                props.place({});
                // One object holds the boxes of a kerb's cars, along the road: an object apiece
                // would be a hundred more for every frame to walk.
                if (!kerbside) {
                    kerbside = w.createObject(
                        "Parked cars from " + map.nodes[size_t(from)].id + " to " + map.nodes[size_t(to)].id, holder);
                    kerbside->setLocalPosition(a);
                    kerbside->setLocalRotation(Quat::euler(0, yaw, 0));
                }
                auto* box = kerbside->addComponent<BoxCollider>();
                box->size = size;
                box->center = {kerb, kRoadY + size.y * 0.5f, t + size.z * 0.5f};
                t += size.z + rnd.range(1.2f, 3.5f);
            }
        }
    }
}

}  // namespace sl::city
