#pragma once
// A corner marker of a stop's bay that shows the driver whether the bus covers it: everything
// drawn under the marker takes the "in" colour while the driven bus (the body tagged "Player")
// touches the marker's trigger, and the "out" colour otherwise. The bay guide reads `covered`
// for its diagram. It only watches: the stop logic counts the markers on its own.

#include "platform/core/Component.h"

namespace sl {

struct MeshColor;

class BayCorner : public Component {
public:
    // The driven bus touches this marker now.
    SL_FIELD(bool, covered) = false;

    static const MeshColor& inColour();
    static const MeshColor& outColour();

    void onEnable() override;
    void onDisable() override;
    void onTriggerBegin(const Contact& c) override;
    void onTriggerEnd(const Contact& c) override;

private:
    void show();
    // The bus's colliders inside the marker: its body, and whatever rides under it.
    int inside_ = 0;
};

}  // namespace sl
