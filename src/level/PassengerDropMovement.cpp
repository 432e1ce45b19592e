/*
 * Moves the figure a fixed step per frame towards a child of LevelManager::lastparking, read anew
 * each frame, and keeps its walk clip running.
 */
#include "level/PassengerDropMovement.h"

#include <vector>

#include "level/LevelManager.h"
#include "level/WalkClip.h"
#include "platform/anim/SimpleAnimation.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

namespace sl {

namespace {
constexpr float kStep = 0.06f;
// Zero-based, so the stop needs at least three children.
constexpr size_t kDropPoint = 2;

}  // namespace

void PassengerDropMovement::onFrame() {
    GameObject* stop = LevelManager::lastparking.get();
    // Without a last stop there is nowhere to go.
    if (!stop || stop->childCount() <= kDropPoint) return;
    GameObject& self = gameObject();
    const Vec3 to = stop->child(kDropPoint)->position();
    // At the target there is no direction left to look in, so the figure keeps its facing.
    if (distance(self.position(), to) > 1e-4f) self.lookAt(to);
    playWalk(self);
    const Vec3 d = to - self.position();
    const float len = d.length();
    // From 0.10 away the figure moves 0.06, then covers the remaining 0.04 in one go; this branch
    // also avoids dividing by a zero length.
    self.setPosition(len <= kStep ? to : self.position() + d * (kStep / len));
}

}  // namespace sl

using sl::PassengerDropMovement;

SL_REGISTER_CLASS(PassengerDropMovement) {
    c.check([](const PassengerDropMovement& m, std::vector<std::string>& out) {
        if (!sl::walkClip(m.gameObject())) out.push_back("walker has no walk clip \"Move_Walk225\"");
    });
}
