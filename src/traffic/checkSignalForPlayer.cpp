/*
 * Casts two rays forward from the object on each frame and reports markers through two latches.
 * The far latch blocks repeated reports until the far ray hits nothing at all. The near latch is
 * released when the near ray misses while the far latch is clear, so the far block has to run
 * first.
 */
#include "traffic/checkSignalForPlayer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"

namespace sl {

SL_REGISTER_CLASS(checkSignalForPlayer) {
    c.check([](const checkSignalForPlayer& s, std::vector<std::string>& out) {
        if (s.distance <= 0 || s.distance1 <= 0) out.push_back("look-ahead ray lengths must be above 0");
        if (s.distance1 > s.distance) out.push_back("the near ray is longer than the far ray");
    });
}

namespace {
// A marker's parent is its signal head: child 0 the red lamp, child 1 the yellow one.
bool lampLit(const GameObject* marker, size_t lamp) {
    // A marker without a parent, or a null lamp, counts as unlit.
    const GameObject* head = marker->parent();
    const GameObject* l = head ? head->child(lamp) : nullptr;
    return l && l->activeSelf();
}
}  // namespace

bool checkSignalForPlayer::look(float length) {
    PhysicsWorld* physics = world().service<PhysicsWorld>();
    // Clearing the old hit keeps the previous collider from outliving a miss.
    hit_ = RaycastHit{};
    return physics && physics->raycast(gameObject().position(), gameObject().forward(), length, hit_);
}

bool checkSignalForPlayer::isStopMarker(const RaycastHit& h) { return h.collider && h.collider->compareTag("sigstop"); }

void checkSignalForPlayer::onFrame() {
    DebugLog& log = world().log();

    if (!look(distance)) {
        log.write("chalta reh");
        detctSignal = false;
    } else if (isStopMarker(hit_) && !detctSignal) {
        detctSignal = true;
        log.write("stop now");
        // Red is tested first and wins if both lamps are lit.
        if (lampLit(hit_.collider, 0))
            log.write("ruk jao");
        else if (lampLit(hit_.collider, 1))
            log.write("ready to go");
        else
            log.write("gooooooooo");
    }

    // This cast overwrites hit_, so the far result must be used up before it.
    if (look(distance1)) {
        if (isStopMarker(hit_) && !detctSignal1) {
            detctSignal1 = true;
            log.write(lampLit(hit_.collider, 0) ? "gameover" : "gameover not");
        }
    } else if (!detctSignal) {
        log.write("chalta reh");
        detctSignal1 = false;
    }
}

}  // namespace sl
