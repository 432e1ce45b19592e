/*
 * Plays touches by injecting pointer events at the centre of a control's rectangle. A tap finds
 * its control by bound operation and sends down and up in one call, while a hold stays listed in
 * held_ until a later call lifts it.
 */
#include "content/AutoplayTouch.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/OperationRef.h"
#include "platform/core/World.h"
#include "platform/services/Services.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace sl {

GameObject* AutoplayTouch::control(const std::string& cls, const std::string& op, const std::string& arg) const {
    const OperationRef ref{cls, op, arg};
    const std::string key = ref.text();
    auto it = controls_.find(key);
    // A remembered control counts only while it still exists and is active; otherwise the search
    // below runs again and replaces the entry.
    if (it != controls_.end() && it->second && it->second->activeInHierarchy()) return it->second.get();
    for (auto& b : boundControls(world_))
        if (ref.matches(b.className, b.operation, b.argument) && b.object->activeInHierarchy()) {
            controls_[key] = b.object;
            return b.object;
        }
    return nullptr;
}

void AutoplayTouch::hold(int pointer, GameObject* target, bool down) {
    auto* ui = world_.service<UiSystem>();
    auto it = std::find_if(held_.begin(), held_.end(), [&](auto& h) { return h.first == pointer; });
    if (down) {
        if (it != held_.end() && it->second.get() == target) return;
        // Lifting first erases the entry, so `it` is invalid from here on.
        if (it != held_.end()) hold(pointer, it->second.get(), false);
        if (!target || !ui) return;
        ui->injectPointerDown(pointer, target->getComponent<UiRect>()->screenCenter());
        held_.push_back({pointer, target});
    } else if (it != held_.end()) {
        // A target that is gone still gets its pointer up, at the origin, so the pointer doesn't
        // stay down.
        Vec2 at{0, 0};
        if (GameObject* o = it->second.get())
            if (auto* r = o->getComponent<UiRect>()) at = r->screenCenter();
        if (ui) ui->injectPointerUp(pointer, at);
        held_.erase(it);
    }
}

bool AutoplayTouch::tap(const std::string& cls, const std::string& op, const std::string& arg) {
    if (cooldown_ > 0) return false;
    GameObject* c = control(cls, op, arg);
    auto* ui = world_.service<UiSystem>();
    if (!c || !ui || !ui->checkPress(c).ok) return false;
    Vec2 at = c->getComponent<UiRect>()->screenCenter();
    ui->injectPointerDown(kTapPointer, at);
    ui->injectPointerUp(kTapPointer, at);
    // Set only after a press went out: 20 calls of frame() must pass before the next tap.
    cooldown_ = 20;
    return true;
}

}  // namespace sl
