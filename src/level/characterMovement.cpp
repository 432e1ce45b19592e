/*
 * Walks the figure to the object tagged "door" and pays out when a short ray ahead of it meets the
 * player's bus. Each frame looks the door up anew, moves one step and casts the ray from the new
 * position. On a hit the figure is switched off before the reward is given, which ends its frames
 * and keeps it from being paid again while it stays inactive.
 */
#include "level/characterMovement.h"

#include <string>
#include <vector>

#include "level/Cash.h"
#include "level/PrefKeys.h"
#include "level/WalkClip.h"
#include "platform/anim/SimpleAnimation.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Text.h"

namespace sl {

namespace {
// Fixed per frame, like the other walkers: not scaled by frame time or time scale.
constexpr float kStep = 0.06f;
constexpr float kEyeHeight = 1.5f;
constexpr float kReach = 1.0f;
constexpr int kCashReward = 1500;

Vec3 moveTowards(Vec3 from, Vec3 to, float maxStep) {
    Vec3 d = to - from;
    float len = d.length();
    // From 0.15 away the distance shrinks to 0.09, then 0.03, and the next step lands exactly on
    // the target. A zero length returns the target without dividing.
    return len <= maxStep || len == 0 ? to : from + d * (maxStep / len);
}

// Searches depth-first, the object itself before its children, and stops at the first match.
bool tagged(const GameObject& o, std::string_view tag) {
    if (o.compareTag(tag)) return true;
    for (const GameObject* c : o.children())
        if (tagged(*c, tag)) return true;
    return false;
}
bool anyTagged(const World& w, std::string_view tag) {
    for (const GameObject* root : w.roots())
        if (tagged(*root, tag)) return true;
    return false;
}
}  // namespace

void characterMovement::onFrame() {
    target = world().findWithTag("door");
    // Without a door to head for, the figure waits where it is.
    if (!target) return;
    GameObject& self = gameObject();
    playWalk(self);
    self.setPosition(moveTowards(self.position(), target->position(), kStep));

    auto* physics = world().service<PhysicsWorld>();
    RaycastHit rayHit;
    // The ray starts 1.5 above the figure's origin and reaches 1.0 along its own forward
    // direction. This method does not turn the figure, so its facing decides what the ray can
    // meet.
    if (!physics || !physics->raycast(self.position() + Vec3{0, kEyeHeight, 0}, self.forward(), kReach, rayHit, &self))
        return;
    // Stored before the tag test, so the field also shows objects that are not the bus.
    hit = rayHit.hitObject();
    if (!hit->compareTag("Player")) return;

    self.setActive(false);
    // The effect and the text are optional; the cash is added with or without them.
    if (auto* effect = dollar ? dollar->getComponent<SimpleAnimation>() : nullptr; effect && !effect->isPlaying())
        effect->play();
    auto* prefs = world().service<Preferences>();
    const int cash = addCash(*prefs, kCashReward);
    if (cashtext) cashtext->text = std::to_string(cash);
}

}  // namespace sl

using sl::characterMovement;

SL_REGISTER_CLASS(characterMovement) {
    c.check([](const characterMovement& m, std::vector<std::string>& out) {
        if (!sl::walkClip(m.gameObject())) out.push_back("walker has no walk clip \"Move_Walk225\"");
    });
    c.check([](const characterMovement& m, std::vector<std::string>& out) {
        // A scene that keeps its walker disabled needs no door.
        if (m.enabled() && !sl::anyTagged(m.world(), "door"))
            out.push_back("figure walker is on, but nothing is tagged \"door\"");
    });
}
