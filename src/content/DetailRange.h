#pragma once
// Shows the city's fine detail (window bands, shop fronts, trees, benches) only near the player's
// bus. The renderer draws every visible mesh whole, so a block's windows three hundred metres
// down the road would cost as much as the ones beside the bus while adding nothing a player sees
// through the haze; the masses of the buildings stay drawn at every distance.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace sl {

class DetailRange : public Component {
public:
    // Parts switched on within `range` metres (on the ground plane) of the player.
    std::vector<ObjRef> parts;
    std::vector<Vec3> centres;
    SL_FIELD(float, range) = 110;

    void add(GameObject* part, Vec3 centre);
    void onFrame() override;

private:
    ObjRef player_;
    int64_t nextCheck_ = 0;
};

}  // namespace sl
