// The world's routine scheduler and its delayed calls: started, stopped and resumed when due,
// in phase 5 of the frame (see World::runFrame).
#include <algorithm>

#include "platform/core/Reflection.h"
#include "platform/core/World.h"

namespace sl {

// ---------------------------------------------------------------- routines and delayed calls

void World::startRoutine(Component* owner, Routine r) {
    Routine::Handle h = r.release();
    if (!h) return;
    if (!owner || owner->dying_ || !owner->go_->activeInHierarchy_) {
        log_.warn("routine not started: object " + (owner ? owner->go_->name_ : "?") + " is inactive");
        // release() gave this function ownership of the coroutine, so a refused one must be
        // destroyed here.
        h.destroy();
        return;
    }
    h.promise().owner = owner;
    routines_.push_back({h, owner});
    // Kept as an index because the resume below may start more routines and reallocate routines_.
    // The entry goes in first so that stopRoutines can already find it.
    size_t idx = routines_.size() - 1;
    h.resume();
    if (routines_[idx].h.done()) routines_[idx].stopped = true;
}

// Only marks the entries: one of them may be the coroutine making this call, which can't be
// destroyed while it runs. runRoutines frees them later.
void World::stopRoutines(Component* owner) {
    for (auto& e : routines_)
        if (e.owner == owner) e.stopped = true;
}

size_t World::routineCount() const {
    size_t n = 0;
    for (auto& e : routines_) n += e.stopped ? 0 : 1;
    return n;
}

void World::runRoutines() {
    const double game = time_.gameTime + Time::kEpsilon;
    const double real = time_.realTime + Time::kEpsilon;
    const int64_t frame = time_.frameCount;
    // Routines started during this pass land past n and wait for the next one.
    const size_t n = routines_.size();
    bool anyStopped = false;
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry& e = routines_[i];
        if (e.stopped) {
            anyStopped = true;
            continue;
        }
        auto& p = e.h.promise();
        // With suspendedFrame 10, a routine is skipped in frame 10 and can resume from frame 11.
        if (frame <= p.suspendedFrame) continue;
        bool due = p.waitKind == WaitKind::NextFrame || p.waitKind == WaitKind::None ||
                   (p.waitKind == WaitKind::Game && game >= p.wakeAt) ||
                   (p.waitKind == WaitKind::Real && real >= p.wakeAt);
        if (!due) continue;
        Routine::Handle h = e.h;
        h.resume();  // may start routines: `e` is not valid past this line
        if (h.done()) routines_[i].stopped = true;
        anyStopped |= routines_[i].stopped;
    }
    if (anyStopped) {
        for (auto& e : routines_)
            if (e.stopped && e.h) {
                e.h.destroy();
                // The null handle is what the erase below selects by.
                e.h = nullptr;
            }
        std::erase_if(routines_, [](const RoutineEntry& e) { return !e.h; });
    }
}

void World::addDelayedCall(Component* owner, std::string name, double delay, double interval,
                           std::function<void()> fn) {
    if (!fn) {
        // Without a function, the name must be an argument-less operation of the owner's class, so
        // owner can't be null here.
        const OperationInfo* op = owner->info_ ? owner->info_->op(name, ArgKind::None) : nullptr;
        if (!op) {
            log_.warn("delayed call " + name + " names no operation of " + std::string(owner->className()));
            return;
        }
        // The call holds a handle, not the raw pointer, and does nothing once the handle yields
        // null.
        Handle<Component> self(owner);
        fn = [self, call = op->call] {
            if (Component* c = self.get()) call(*c, Arg{});
        };
    }
    // A negative delay counts as 0, and even then the call waits for a runDelayedCalls pass.
    delayed_.push_back({owner, std::move(name), time_.gameTime + std::max(0.0, delay), interval, std::move(fn)});
}

bool World::hasDelayedCall(const Component* owner, std::string_view name) const {
    for (auto& d : delayed_)
        if (!d.cancelled && d.owner == owner && (name.empty() || d.name == name)) return true;
    return false;
}

// An empty name cancels all of the owner's calls. Entries are only marked, which keeps the indices
// in runDelayedCalls valid when a call cancels others.
void World::cancelDelayedCalls(const Component* owner, std::string_view name) {
    for (auto& d : delayed_)
        if (d.owner == owner && (name.empty() || d.name == name)) d.cancelled = true;
}

size_t World::delayedCallCount() const {
    size_t n = 0;
    for (auto& d : delayed_) n += d.cancelled ? 0 : 1;
    return n;
}

void World::runDelayedCalls() {
    const double now = time_.gameTime + Time::kEpsilon;
    const size_t n = delayed_.size();
    bool anyDone = false;
    for (size_t i = 0; i < n; ++i) {
        if (delayed_[i].cancelled) {
            anyDone = true;
            continue;
        }
        if (now < delayed_[i].due) continue;
        std::function<void()> fn;
        if (delayed_[i].interval > 0) {
            // Steps from the old due time, not from now, so lateness doesn't accumulate: due 1.0,
            // interval 0.5, run at 1.2 gives 1.5. Each pass makes at most one call per entry, so
            // missed repeats catch up over later passes.
            delayed_[i].due += delayed_[i].interval;
            fn = delayed_[i].fn;
        } else {
            // Marked before the call runs, so inside it hasDelayedCall no longer counts this
            // entry.
            delayed_[i].cancelled = true;
            anyDone = true;
            fn = std::move(delayed_[i].fn);
        }
        fn();  // may add calls: no references into delayed_ are held here
    }
    if (anyDone) std::erase_if(delayed_, [](const DelayedCall& d) { return d.cancelled; });
}

}  // namespace sl
