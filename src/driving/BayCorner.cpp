/*
 * Counts the bus colliders inside one trigger and repaints the meshes under the marker after each
 * change: green while the count is above zero, red at zero.
 */
#include "driving/BayCorner.h"

#include <vector>

#include "platform/core/Contact.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/visual/MeshRenderer.h"

namespace sl {

namespace {
constexpr MeshColor kIn{0.2f, 0.9f, 0.35f, 1};
constexpr MeshColor kOut{1.0f, 0.3f, 0.15f, 1};

// The body's tag decides when the contact has a body, so untagged colliders on the bus still
// count.
bool isBus(const Contact& c) {
    const GameObject* body = c.otherBody ? c.otherBody : c.other;
    return body && body->compareTag("Player");
}
}  // namespace

const MeshColor& BayCorner::inColour() { return kIn; }
const MeshColor& BayCorner::outColour() { return kOut; }

// Contacts do not outlast a marker switched off (a served bay), so it starts afresh each time.
void BayCorner::onEnable() {
    inside_ = 0;
    covered = false;
    show();
}

void BayCorner::onDisable() {
    inside_ = 0;
    covered = false;
}

void BayCorner::onTriggerBegin(const Contact& c) {
    if (!isBus(c)) return;
    ++inside_;
    covered = true;
    show();
}

void BayCorner::onTriggerEnd(const Contact& c) {
    // An end without a counted begin, as after onEnable has zeroed the count, must not take it
    // below zero.
    if (!isBus(c) || inside_ == 0) return;
    covered = --inside_ > 0;
    show();
}

void BayCorner::show() {
    std::vector<MeshRenderer*> paint;
    gameObject().getComponentsInChildren(paint, true);
    for (MeshRenderer* m : paint) m->color = covered ? kIn : kOut;
}

}  // namespace sl

using sl::BayCorner;

SL_REGISTER_CLASS(BayCorner) {}
