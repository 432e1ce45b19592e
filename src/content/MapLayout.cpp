/*
 * Turns the JSON text of a city map into a MapLayout and answers position and routing questions
 * about it. load fetches the text and hands it to parse, which resolves node ids to indices, so
 * nodes come first, then roads, then the stops, bus start and traffic routes that refer to them.
 * Nodes and roads point at each other by vector index, so neither vector may be reordered
 * afterwards. A bad value ends the parse with a MapError naming the source and field, so no
 * half-filled layout is returned. The queries use the indices they are given without range checks.
 */
#include "content/MapLayout.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <queue>

#include "platform/core/TextFile.h"

#include "platform/core/ContentDir.h"

namespace sl {

namespace {

using nlohmann::json;

// The city builder lays buildings, kerbs and street lights along every road and over every
// block, so the size of the map bounds the size of the scene: a coordinate out of these bounds
// would make a scene that never finishes building.
constexpr double kMaxCoordinate = 1e4;  // metres from the origin
constexpr double kMaxWidth = 100;       // lanes, roads, sidewalks, kerbs
constexpr double kMaxRoadLength = 1e5;  // all roads together
constexpr size_t kMaxNodes = 500;
constexpr size_t kMaxListed = 2000;  // roads, stops, boxes, routes, nodes of a route
// 8u << 20 is 8,388,608 bytes; parse shifts back by 20 to print it as 8 MB.
constexpr size_t kMaxFileBytes = 8u << 20;
// A light phase longer than this keeps traffic standing for no reason a city would have.
constexpr double kMaxPhaseSeconds = 120;

// Typed access to JSON values, with each failed check reported through fail. The where argument is
// the path of the enclosing object with its trailing dot, such as "nodes[3].", so where + key
// gives "nodes[3].x"; it is empty at the top level.
struct Reader {
    std::string source;
    [[noreturn]] void fail(const std::string& field, const std::string& why) const {
        throw MapError(source + ": " + field + ": " + why);
    }
    // The returned reference points into obj, so the parsed document must outlive it. Checking for
    // an object here also covers the optional readers, which take the fallback when contains is
    // false, as it is for a non-object: parse reads a required key of an entry before its optional
    // ones.
    const json& need(const json& obj, const char* key, const std::string& where) const {
        // Drops the trailing dot, so "nodes[3]." is reported as "nodes[3]".
        if (!obj.is_object())
            fail(where.empty() ? std::string("(file)") : where.substr(0, where.size() - 1), "must be an object");
        if (!obj.contains(key)) fail(where + key, "missing");
        return obj[key];
    }
    // A finite number within [lo, hi]; anything else names the field.
    float number(const json& obj, const char* key, const std::string& where, double lo = -kMaxCoordinate,
                 double hi = kMaxCoordinate) const {
        return numberValue(need(obj, key, where), where + key, lo, hi);
    }
    float numberValue(const json& v, const std::string& field, double lo, double hi) const {
        if (!v.is_number()) fail(field, "must be a number");
        double d = v.get<double>();
        // Comparisons with NaN are false, so the range test alone would let it through. The check
        // runs on the double, before narrowing to float.
        if (!std::isfinite(d) || d < lo || d > hi) fail(field, "must be a number from " + text(lo) + " to " + text(hi));
        return float(d);
    }
    float optionalNumber(const json& obj, const char* key, const std::string& where, float fallback, double lo,
                         double hi) const {
        // Only an absent key gives the fallback. A key that is present with null goes on to
        // numberValue and fails there.
        if (!obj.contains(key)) return fallback;
        return numberValue(obj[key], where + key, lo, hi);
    }
    int optionalInt(const json& obj, const char* key, const std::string& where, int fallback) const {
        if (!obj.contains(key)) return fallback;
        const json& v = obj[key];
        // Goes by how the number is written: 4.0 is held as floating point and is refused,
        // although its value is whole.
        if (!v.is_number_integer()) fail(where + key, "must be a whole number");
        // The parser keeps non-negative integers as unsigned and negative ones as signed, so each
        // is compared in its own 64-bit type before narrowing. 3000000000 fails the first test and
        // -3000000000 the second; without them the conversion to int would change the value.
        if (v.is_number_unsigned() ? v.get<uint64_t>() > uint64_t(std::numeric_limits<int>::max())
                                   : (v.get<int64_t>() < std::numeric_limits<int>::min() ||
                                      v.get<int64_t>() > std::numeric_limits<int>::max()))
            fail(where + key, "is out of range");
        return v.get<int>();
    }
    bool optionalFlag(const json& obj, const char* key, const std::string& where, bool fallback) const {
        if (!obj.contains(key)) return fallback;
        if (!obj[key].is_boolean()) fail(where + key, "must be true or false");
        return obj[key].get<bool>();
    }
    static std::string text(double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", v);
        return buf;
    }
    std::string text(const json& obj, const char* key, const std::string& where) const {
        const json& v = need(obj, key, where);
        if (!v.is_string()) fail(where + key, "must be a text");
        if (v.get_ref<const std::string&>().size() > 200) fail(where + key, "is longer than 200 characters");
        return v.get<std::string>();
    }
    // Sets only an upper limit; an empty list passes, and callers that need a minimum check it
    // themselves.
    const json& list(const json& obj, const char* key, const std::string& where, size_t max) const {
        const json& v = need(obj, key, where);
        if (!v.is_array()) fail(where + key, "must be a list");
        if (v.size() > max) fail(where + key, "lists more than " + std::to_string(max) + " entries");
        return v;
    }
};

}  // namespace

namespace {
// The override is a function-local static, built on first use, so it is ready even if called while
// other statics are being initialised.
std::optional<std::string>& pathOverride() {
    static std::optional<std::string> p;
    return p;
}
}  // namespace

void MapLayout::overridePath(std::optional<std::string> path) { pathOverride() = std::move(path); }

// load does not look at the override; it takes effect only for callers that pass this path on.
std::string MapLayout::defaultPath() {
    if (pathOverride()) return *pathOverride();
    return contentPath("city.json");
}

MapLayout MapLayout::load(const std::string& path) {
    std::string why;
    auto text = readTextFile(path, kMaxFileBytes, why);
    if (!text) throw MapError(path + ": cannot be read: " + why);
    return parse(*text, path);
}

MapLayout MapLayout::parse(const std::string& text, const std::string& sourceName) {
    Reader r{sourceName};
    // Text can reach parse without going through load, so the size limit is applied here as well.
    if (text.size() > kMaxFileBytes) r.fail("(file)", "is larger than " + std::to_string(kMaxFileBytes >> 20) + " MB");
    // With exceptions turned off, malformed JSON comes back as a discarded value, which lets the
    // next line report it as a MapError like other failures.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) r.fail("(file)", "is not a JSON object");
    MapLayout m;
    if (doc.contains("name"))
        m.name = r.text(doc, "name", "");
    else
        m.name = "city";
    m.laneWidth = r.number(doc, "laneWidth", "", 0, kMaxWidth);
    m.roadWidth = r.number(doc, "roadWidth", "", 0, kMaxWidth);
    m.sidewalk = r.optionalNumber(doc, "sidewalk", "", 4.0f, 0, kMaxWidth);
    m.kerbHeight = r.optionalNumber(doc, "kerbHeight", "", 0.3f, 0, 10);
    m.buildingSeed = r.optionalInt(doc, "buildingSeed", "", 1);
    // The range check above accepts 0, so a zero lane width is refused here. A lane width of 4
    // needs a road width of at least 8.
    if (m.laneWidth <= 0 || m.roadWidth < 2 * m.laneWidth) r.fail("roadWidth", "must hold two lanes");
    if (doc.contains("signalTimes")) {
        const json& t = doc["signalTimes"];
        const std::string where = "signalTimes.";
        if (!t.is_object()) r.fail("signalTimes", "must be an object");
        // Each phase falls back to the value already in the struct, so a file giving only "green":
        // 20 keeps 12 for crossGreen and 3 for yellow.
        m.signalTimes.green = r.optionalNumber(t, "green", where, m.signalTimes.green, 1, kMaxPhaseSeconds);
        m.signalTimes.crossGreen =
            r.optionalNumber(t, "crossGreen", where, m.signalTimes.crossGreen, 1, kMaxPhaseSeconds);
        m.signalTimes.yellow = r.optionalNumber(t, "yellow", where, m.signalTimes.yellow, 0.5, kMaxPhaseSeconds);
    }

    const json& nodes = r.list(doc, "nodes", "", kMaxNodes);
    if (nodes.empty()) r.fail("nodes", "must be a non-empty list");
    for (size_t i = 0; i < nodes.size(); ++i) {
        std::string where = "nodes[" + std::to_string(i) + "].";
        MapNode n;
        n.id = r.text(nodes[i], "id", where);
        n.position = {r.number(nodes[i], "x", where), 0, r.number(nodes[i], "z", where)};
        n.signal = r.optionalInt(nodes[i], "signal", where, 0);
        n.deadEnd = r.optionalFlag(nodes[i], "deadEnd", where, false);
        if (n.signal != 0 && n.signal != 3 && n.signal != 4) r.fail(where + "signal", "must be 0, 3 or 4");
        // Must run before the push_back below, or the node would find itself and count as its own
        // duplicate.
        if (m.nodeIndex(n.id) >= 0) r.fail(where + "id", "'" + n.id + "' is used twice");
        m.nodes.push_back(std::move(n));
    }
    // Resolves a node id to its index. It searches m.nodes, so it can be used only once the loop
    // above has filled it.
    auto node = [&](const json& v, const std::string& field) {
        if (!v.is_string()) r.fail(field, "must name a node");
        int i = m.nodeIndex(v.get<std::string>());
        if (i < 0) r.fail(field, "names no node '" + v.get<std::string>() + "'");
        return i;
    };
    const json& roads = r.list(doc, "roads", "", kMaxListed);
    for (size_t i = 0; i < roads.size(); ++i) {
        std::string where = "roads[" + std::to_string(i) + "]";
        if (!roads[i].is_array() || roads[i].size() != 2) r.fail(where, "must be a pair of node ids");
        MapRoad road{node(roads[i][0], where), node(roads[i][1], where), 0};
        if (road.a == road.b) r.fail(where, "joins a node to itself");
        // roadBetween ignores direction, so ["a","b"] followed by ["b","a"] counts as a repeat.
        if (m.roadBetween(road.a, road.b) >= 0) r.fail(where, "is listed twice");
        road.length = distance(m.nodes[road.a].position, m.nodes[road.b].position);
        // A road has a direction; two nodes on one spot give it none.
        if (road.length < 1) r.fail(where, "joins two nodes less than 1 m apart");
        // The road is not stored yet, so the current size is the index it is about to get. Both
        // ends record it, which lets route walk it either way.
        m.nodes[road.a].roads.push_back(int(m.roads.size()));
        m.nodes[road.b].roads.push_back(int(m.roads.size()));
        m.roads.push_back(road);
    }
    // Coordinate limits alone do not bound this: one corner-to-corner road is about 28.3 km, so
    // four of them already exceed the limit.
    if (m.totalRoadLength() > kMaxRoadLength) r.fail("roads", "are longer than 100 km together");
    // A node's road count is final only after all roads are read, so the signal type is checked
    // here and not in the node loop.
    for (size_t i = 0; i < m.nodes.size(); ++i) {
        const MapNode& n = m.nodes[i];
        if (n.signal != 0 && int(n.roads.size()) != n.signal)
            r.fail("nodes[" + std::to_string(i) + "].signal", std::to_string(n.signal) + "-way lights at a node with " +
                                                                  std::to_string(n.roads.size()) + " roads");
    }
    // Needs the complete road list, since the two nodes must be joined by a road. The order of
    // from and to is kept, as it selects the side of the road.
    auto place = [&](const json& obj, const std::string& where) {
        LanePlace p{node(r.need(obj, "from", where), where + "from"), node(r.need(obj, "to", where), where + "to"),
                    r.number(obj, "t", where)};
        if (m.roadBetween(p.from, p.to) < 0) r.fail(where + "to", "no road joins these nodes");
        if (p.t < 0 || p.t > 1) r.fail(where + "t", "must be between 0 and 1");
        return p;
    };
    const json& stops = r.list(doc, "stops", "", kMaxListed);
    if (stops.size() < 2) r.fail("stops", "must list at least two stops");
    for (size_t i = 0; i < stops.size(); ++i) {
        std::string where = "stops[" + std::to_string(i) + "].";
        m.stops.push_back({r.text(stops[i], "name", where), place(stops[i], where)});
    }
    m.busStart = place(r.need(doc, "busStart", ""), "busStart.");
    auto boxes = [&](const char* key, bool needHeight) {
        std::vector<MapBox> out;
        if (!doc.contains(key)) return out;
        const json& list = r.list(doc, key, "", kMaxListed);
        for (size_t i = 0; i < list.size(); ++i) {
            std::string where = std::string(key) + "[" + std::to_string(i) + "].";
            // The full span from -kMaxCoordinate to kMaxCoordinate, 20000 m.
            const double maxSize = 2 * kMaxCoordinate;
            float h = needHeight ? r.number(list[i], "h", where, 0, maxSize) : 1.0f;
            // Raising the centre by half the height puts the base at y = 0: h = 6 gives a centre
            // at y = 3. Boxes without a height of their own are 1 m tall.
            out.push_back({{r.number(list[i], "x", where), h / 2, r.number(list[i], "z", where)},
                           {r.number(list[i], "w", where, 0, maxSize), h, r.number(list[i], "d", where, 0, maxSize)}});
        }
        return out;
    };
    m.water = boxes("water", false);
    m.obstacles = boxes("obstacles", true);
    if (doc.contains("trafficRoutes")) {
        const json& routes = r.list(doc, "trafficRoutes", "", kMaxListed);
        for (size_t i = 0; i < routes.size(); ++i) {
            std::string where = "trafficRoutes[" + std::to_string(i) + "].";
            TrafficRoute tr{r.text(routes[i], "name", where), {}};
            const json& ns = r.list(routes[i], "nodes", where, kMaxListed);
            if (ns.size() < 3) r.fail(where + "nodes", "must be a loop of at least three nodes");
            for (size_t k = 0; k < ns.size(); ++k) tr.nodes.push_back(node(ns[k], where + "nodes"));
            // The modulo closes the loop: with three nodes, k = 2 is checked against node 0.
            for (size_t k = 0; k < tr.nodes.size(); ++k)
                if (m.roadBetween(tr.nodes[k], tr.nodes[(k + 1) % tr.nodes.size()]) < 0)
                    r.fail(where + "nodes", "node " + std::to_string(k) + " and the next are not joined by a road");
            if (routes[i].contains("cars")) {
                const json& cs = routes[i]["cars"];
                if (!cs.is_array()) r.fail(where + "cars", "must be a list of shares of the route");
                // Removes the default shares of 0.25 and 0.75, so an empty list means no cars,
                // while leaving the key out keeps the two defaults.
                tr.cars.clear();
                for (const json& c : cs) {
                    if (!c.is_number() || c.get<double>() < 0 || c.get<double>() >= 1)
                        r.fail(where + "cars", "each must be a share of the route from 0 up to 1");
                    tr.cars.push_back(c.get<float>());
                }
            }
            m.trafficRoutes.push_back(std::move(tr));
        }
    }
    return m;
}

// A linear search returning -1 when nothing matches. parse also calls it while nodes is still
// being filled, to catch duplicates.
int MapLayout::nodeIndex(const std::string& id) const {
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].id == id) return int(i);
    return -1;
}

int MapLayout::roadBetween(int a, int b) const {
    for (size_t i = 0; i < roads.size(); ++i)
        if ((roads[i].a == a && roads[i].b == b) || (roads[i].a == b && roads[i].b == a)) return int(i);
    return -1;
}

Vec3 MapLayout::direction(int from, int to) const { return (nodes[to].position - nodes[from].position).normalized(); }

Vec3 MapLayout::lanePoint(const LanePlace& p) const {
    Vec3 a = nodes[p.from].position, b = nodes[p.to].position;
    Vec3 d = (b - a).normalized();
    // With y up, up cross direction points to the right of travel: heading north (0,0,1) gives
    // east (1,0,0). For a 4 m lane on a road from (0,0,0) to (0,0,100), t = 0.25 gives (2,0,25);
    // swapping from and to moves the point to the x = -2 side.
    Vec3 right = cross(Vec3::up(), d);
    return lerp(a, b, p.t) + right * (laneWidth * 0.5f);
}

float MapLayout::totalRoadLength() const {
    float total = 0;
    for (auto& r : roads) total += r.length;
    return total;
}

std::vector<int> MapLayout::route(int cameFrom, int start, int goal, int thenTo) const {
    // Dijkstra over (node, previous node) so that no leg turns straight back on itself.
    using State = std::pair<int, int>;
    std::map<State, float> dist;
    std::map<State, State> prev;
    using Item = std::pair<float, State>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    // A cameFrom of -1 matches no node index, so every road out of start is open.
    State s0{start, cameFrom};
    dist[s0] = 0;
    open.push({0, s0});
    std::optional<State> found;
    while (!open.empty()) {
        auto [d, s] = open.top();
        open.pop();
        // Entries are not updated in place; a shorter path pushes a second one. The outdated entry
        // surfaces later with a larger distance than dist holds and is dropped here.
        if (d > dist[s]) continue;
        // The test is made when a state is popped, as its distance is final only then. A goal
        // reached from thenTo is not accepted but still expanded, so the search can go past it and
        // come back from another side.
        if (s.first == goal && (thenTo < 0 || s.second != thenTo || nodes[goal].deadEnd)) {
            found = s;
            break;
        }
        for (int ri : nodes[s.first].roads) {
            const MapRoad& road = roads[ri];
            int next = road.a == s.first ? road.b : road.a;
            // Going back to the previous node is allowed only at a dead end, where it is the way
            // out.
            if (next == s.second && !nodes[s.first].deadEnd) continue;
            if (nodes[next].deadEnd && next != goal) continue;  // no detours to turn round at a dead end
            State ns{next, s.first};
            float nd = d + road.length;
            auto it = dist.find(ns);
            if (it == dist.end() || nd < it->second) {
                dist[ns] = nd;
                prev[ns] = s;
                open.push({nd, ns});
            }
        }
    }
    // Empty means unreachable. When start is already an acceptable goal, the result is the single
    // node start.
    if (!found) return {};
    std::vector<int> out;
    // Follows prev back from the goal, inserting at the front to get driving order. It must stop
    // at s0, which has no predecessor: its distance is 0 and road lengths are positive, so nothing
    // improves on it.
    for (State s = *found;; s = prev[s]) {
        out.insert(out.begin(), s.first);
        if (s == s0) break;
    }
    return out;
}

}  // namespace sl
