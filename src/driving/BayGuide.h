#pragma once
// Parking help at the next stop's bay. While the bus is inside the stop's direction gate (a few
// metres round it), the guide puts into words what the bus still has to do to stand over all
// four corner markers — "pull forward 2 m", "back up 1 m", "closer to the kerb", "away from the
// kerb", "straighten", and "hold still" once every corner is in — and shows a small top view of
// the bay with the bus in it and a lamp at each corner, lit in or out as the marker on the road is. The route
// guide asks it every frame and shows the words in its readout in place of the distance.
//
// The words come from where the bus stands against the markers (their places and sizes, the
// bus's body); the diagram shows what the markers themselves report. Neither changes how a stop
// is served.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace sl {

class BayCorner;

class BayGuide : public Component {
public:
    // The top view, shown while the bus is at the bay: the bay, front up and the kerb on the
    // right, with a lamp at each corner marker, and the bus drawn where it stands in it.
    SL_FIELD(ObjRef, diagram);
    // The four corner lamps, in the markers' order: front on the lane side ("park1"), front at
    // the kerb, back at the kerb, back on the lane side ("park4").
    SL_FIELD(std::vector<ObjRef>, corners);
    // The bus in the view, centred on the bay's centre when the bus is; interface pixels per
    // metre along and across the bay, and how far the drawn bus may move off the centre before
    // it stops at the view's edge.
    SL_FIELD(ObjRef, busShape);
    SL_FIELD(float, alongScale) = 6;
    SL_FIELD(float, acrossScale) = 9;
    SL_FIELD(float, alongRoom) = 24;
    SL_FIELD(float, acrossRoom) = 16;
    // How far before and beyond the direction gate the guide already helps, metres.
    SL_FIELD(float, reach) = 3;
    // What the bus has to do now; empty while it is not at the bay.
    SL_FIELD(std::string, advice);

    // The bus is inside the stop's direction gate, or within `reach` of its ends.
    bool atBay(const GameObject& bus, const GameObject& stop) const;
    // Works out the advice and the diagram for the bus at this stop (either may be null: no help).
    void update(const GameObject* bus, const GameObject* stop);

    // Where a bus stands against a bay, in the stop's space: metres along (+ ahead) and across
    // (+ towards the kerb) from the bay's centre, and its heading in degrees (+ nose to the kerb).
    struct Pose {
        float along = 0, across = 0, yawDeg = 0;
    };
    // The markers' centres in the stop's space (x across, z along) and their half size; the bus's
    // half width and half length.
    struct Bay {
        Vec3 markers[4];
        float markerHalf = 0.4f;
        float busHalfWidth = 1.25f, busHalfLength = 5.8f;
    };
    // The words for a bus in this pose that faces the bay's way. `covered` says which markers the
    // bus touches (in the markers' order); `previous`, the words last shown, which hold while the
    // bus has not clearly moved past them.
    static std::string adviceFor(const Pose& pose, const Bay& bay, const bool covered[4],
                                 const std::string& previous = {});

private:
    void showDiagram(bool shown, const BayCorner* const corners[4], const Pose& pose);
};

}  // namespace sl
