/*
 * Activates the child of "passengers" whose index is VehicleManager::vNo, so vNo must be set
 * before the stop starts and the groups must stand in bus order.
 */
#include "level/PassengersPAthSettig.h"

#include "level/VehicleManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

namespace sl {

void PassengersPAthSettig::onStart() {
    gameObject().find("passengers")->child(size_t(VehicleManager::vNo))->setActive(true);
}

}  // namespace sl

using sl::PassengersPAthSettig;

SL_REGISTER_CLASS(PassengersPAthSettig) {
    c.check([](const PassengersPAthSettig& p, std::vector<std::string>& out) {
        const sl::GameObject* groups = p.gameObject().find("passengers");
        // The tests below read the container, so the check ends here without it.
        if (!groups) {
            out.push_back("has no child \"passengers\"");
            return;
        }
        if (groups->childCount() == 0) out.push_back("has no passenger group under \"passengers\"");
        for (const sl::GameObject* g : groups->children())
            if (g->childCount() < 3) out.push_back("passenger group \"" + g->name() + "\" holds fewer than 3 figures");
    });
}
