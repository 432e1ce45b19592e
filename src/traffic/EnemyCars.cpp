/*
 * Counts the player's touches down from EnemyHealth and, once none are left, stops the car and
 * shows its fire.
 */
#include "traffic/EnemyCars.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/movers/AiCarController.h"
#include "platform/movers/WaypointPath.h"

namespace sl {

SL_REGISTER_CLASS(EnemyCars) {
    c.check([](const EnemyCars& self, std::vector<std::string>& out) {
        const GameObject& o = self.gameObject();
        GameObject* fire = o.find("Fire");
        if (!fire || fire->parent() != &o) out.push_back("has no direct child \"Fire\"");
        if (!o.getComponent<AiCarController>()) out.push_back("has no AiCarController");
    });
}

void EnemyCars::onTriggerBegin(const Contact& c) {
    if (!c.other || !c.other->compareTag("Player")) return;
    EnemyHealth -= 1;
    // With a health of 5, the first four touches return here and the fifth goes on. Further
    // touches take the count below zero and apply the same two settings again.
    if (EnemyHealth > 0) return;
    gameObject().getComponent<AiCarController>()->maxSpeed = 0;
    gameObject().find("Fire")->setActive(true);
}

}  // namespace sl
