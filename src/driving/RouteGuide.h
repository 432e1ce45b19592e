#pragma once
// The way to the next stop: which stop is next, how far it is along the roads, and everything
// that shows it — the readout "Next stop: NAME · 240 m" (at the bay itself, what the bus still
// has to do there: "Next stop: NAME · pull forward 2 m"), the route and the stop on the minimap
// and the full map, a beacon standing over the stop's bay, and an arrow at the screen edge while
// the stop is out of view. The route is the shortest one over the city's road graph.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/device/InputState.h"

namespace sl {

class BayGuide;
class Minimap;
class Text;

// Directed roads between road nodes; a two-way road is two links.
struct RoadGraph {
    struct Link {
        int from = -1, to = -1;
        float length = 0;
    };
    std::vector<Vec3> nodes;
    std::vector<Link> links;
    // Half the width of a road: how far from its centre line a place still counts as on it.
    float halfWidth = 7;
};

// A place on a link, `t` from its start (0) to its end (1).
struct RoadPlace {
    int link = -1;
    float t = 0;
};

class RouteGuide : public Component {
public:
    // The next stop's name; empty when every stop is served or none is drawn.
    SL_FIELD(std::string, nextStop);
    // Metres along the route from the bus to the next stop.
    SL_FIELD(float, distance) = 0;
    // The readout's text.
    SL_FIELD(Handle<Text>, label);
    // The readout's panel, shown while there is a next stop.
    SL_FIELD(ObjRef, panel);

    // The candidate stops; the drawn ones are active, and a served one has its child 0 switched off.
    SL_FIELD(std::vector<ObjRef>, stops);
    // Stands over the next stop's bay until the bus is at the bay.
    SL_FIELD(ObjRef, beacon);
    // Interface arrow at the screen edge while the stop is out of view, pointing the way the route
    // goes next.
    SL_FIELD(ObjRef, edgeArrow);
    SL_FIELD(Handle<Minimap>, minimap);
    SL_FIELD(Handle<Minimap>, fullMap);
    // Parking help at the next stop's bay: while it has words for the bus, the readout shows
    // them in place of the distance.
    SL_FIELD(Handle<BayGuide>, bay, optional());
    // The driving hint: its panel shows while the text is new and for `hintSeconds` (real time)
    // after it last changed.
    SL_FIELD(ObjRef, hintPanel, optional());
    SL_FIELD(Handle<Text>, hintText, optional());
    SL_FIELD(float, hintSeconds) = 6;

    RoadGraph graph;
    // The route as drawn: from the bus along the roads to the stop, in world space.
    std::vector<Vec3> route;

    // Where on the graph a place with this heading lies: the nearest link running its way.
    RoadPlace locate(Vec3 position, Vec3 heading) const;
    // Shortest route between two places, as the nodes passed; fills the length in metres.
    std::vector<int> shortestRoute(const RoadPlace& from, const RoadPlace& to, float& metres) const;
    // Metres along the roads from a place to the stop the guide leads to; infinite without one.
    float metresToNextStop(const RoadPlace& from) const;

    // The way the road goes next, as the edge arrow shows it: the place `reach` metres along
    // `route` from its start, seen from above with the camera's heading up, as a unit direction
    // (x right, y ahead). A turn far ahead therefore points straight on until the bus nears it.
    static Vec2 wayAhead(const std::vector<Vec3>& route, Vec3 cameraForward, float reach);

    void onFrame() override;

private:
    GameObject* chooseNextStop(GameObject* bus);
    void updateRoute(GameObject* bus, GameObject* stop);
    void updateEdgeArrow(const GameObject& stop);
    void updateMaps(GameObject* bus, GameObject* stop);
    void updateHint();

    ObjRef bus_;
    ObjRef current_;
    // The route is searched again only when the bus moves onto another link or the stop changes.
    RoadPlace lastBusPlace_;
    const GameObject* lastStopObj_ = nullptr;
    std::vector<int> nodes_;
    RoadPlace stopPlace_;
    std::string hintSeen_;
    double hintChangedAt_ = 0;
};

}  // namespace sl
