/*
 * Passes a component's timing requests to its World, which keeps the routines and delayed calls
 * under the component's pointer. The scheduling calls use the world pointer unchecked, so the
 * component must be attached first.
 */
#include "platform/core/Component.h"

#include <atomic>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"

namespace sl {

uint32_t detail::newKindIndex() {
    // Starts at 1 because componentAs reads index 0 as an unknown kind.
    static std::atomic<uint32_t> next{1};
    return next++;
}

Component::~Component() { *life_ = false; }

const Time& Component::time() const { return world_->time(); }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Before attachment there is no world to tell, so just the flag is stored.
    if (world_) world_->refreshLive(*this);
}

std::string_view Component::className() const { return info_ ? std::string_view(info_->name) : ""; }

void Component::startRoutine(Routine r) { world_->startRoutine(this, std::move(r)); }

void Component::stopAllRoutines() { world_->stopRoutines(this); }

void Component::invoke(std::string name, double delay, std::function<void()> fn) {
    world_->addDelayedCall(this, std::move(name), delay, 0, std::move(fn));
}

void Component::invokeRepeating(std::string name, double delay, double interval, std::function<void()> fn) {
    // invoke passes 0 for a one-shot call, so an interval of zero or less becomes a tiny positive
    // one.
    world_->addDelayedCall(this, std::move(name), delay, interval > 0 ? interval : 1e-9, std::move(fn));
}

bool Component::isInvoking(std::string_view name) const { return world_->hasDelayedCall(this, name); }
bool Component::isInvoking() const { return world_->hasDelayedCall(this, {}); }
void Component::cancelInvoke(std::string_view name) {
    // An empty name is how the overload without arguments cancels everything, so here it does
    // nothing.
    if (!name.empty()) world_->cancelDelayedCalls(this, name);
}
void Component::cancelInvoke() { world_->cancelDelayedCalls(this, {}); }

namespace detail {
double nowFor(Component* owner, WaitKind kind) {
    const Time& t = owner->world().time();
    return kind == WaitKind::Real ? t.realTime : t.gameTime;
}
int64_t frameFor(Component* owner) { return owner->world().time().frameCount; }
}  // namespace detail

}  // namespace sl
