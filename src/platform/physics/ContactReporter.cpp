/*
 * Gathers the contacts of a step and compares them with those of the step before to tell what
 * began, lasted or ended. Both sets are sorted by a key made of the two collider ids, so a single
 * merge pass finds the differences. A step runs as beginStep(), add() for each contact, then
 * dispatch(), which leaves the new set as the one to compare with next time.
 */
#include "platform/physics/ContactReporter.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsRecords.h"

namespace sl {

void ContactReporter::add(const ColliderRec& a, const ColliderRec& b, Vec3 point, Vec3 normal, Vec3 relVel) {
    // Putting the lower id first gives a pair the same key whichever way round it is reported: ids
    // 7 and 3 give 3 in the high half and 7 in the low. The normal and velocity must turn with the
    // sides.
    bool swap = b.id < a.id;
    const ColliderRec& lo = swap ? b : a;
    const ColliderRec& hi = swap ? a : b;
    Pair p;
    p.key = (uint64_t(lo.id) << 32) | hi.id;
    p.a = {lo.id, lo.obj, lo.bodyObject()};
    p.b = {hi.id, hi.obj, hi.bodyObject()};
    p.trigger = a.trigger() || b.trigger();
    p.point = point;
    p.normal = swap ? -normal : normal;
    p.relVel = swap ? -relVel : relVel;
    cur_.push_back(p);
}

void ContactReporter::dispatch() {
    auto byKey = [](const Pair& x, const Pair& y) { return x.key < y.key; };
    // The stable sort keeps the contact added first at the front of its pair, and that is the one
    // unique() keeps.
    std::stable_sort(cur_.begin(), cur_.end(), byKey);
    cur_.erase(std::unique(cur_.begin(), cur_.end(), [](const Pair& x, const Pair& y) { return x.key == y.key; }),
               cur_.end());

    // Begins and stays come from this step, ends from the last; the new set is in place before any
    // handler runs, so a handler that changes the scene cannot disturb the bookkeeping.
    events_.clear();
    std::vector<Event> stays, ends, collisions;
    size_t i = 0, j = 0;
    while (i < cur_.size() || j < prev_.size()) {
        // With keys {2, 5} now and {5, 9} before, 2 begins, 5 stays and 9 ends.
        if (j == prev_.size() || (i < cur_.size() && cur_[i].key < prev_[j].key)) {
            (cur_[i].trigger ? events_ : collisions)
                .push_back({cur_[i].trigger ? Kind::TriggerBegin : Kind::CollisionBegin, cur_[i]});
            ++i;
        } else if (i == cur_.size() || prev_[j].key < cur_[i].key) {
            if (prev_[j].trigger) ends.push_back({Kind::TriggerEnd, prev_[j]});
            ++j;
        } else {
            if (cur_[i].trigger) stays.push_back({Kind::TriggerStay, cur_[i]});
            ++i;
            ++j;
        }
    }
    events_.insert(events_.end(), stays.begin(), stays.end());
    events_.insert(events_.end(), ends.begin(), ends.end());
    events_.insert(events_.end(), collisions.begin(), collisions.end());
    prev_.swap(cur_);
    cur_.clear();

    std::vector<Event> run;
    // Handlers run over a local list, so one that calls back into this object cannot change the
    // list being walked.
    run.swap(events_);
    for (const Event& e : run) deliver(e);
}

void ContactReporter::endContactsOf(const GameObject& o) {
    std::vector<Event> ends;
    // Pairs leave prev_ before any handler runs, so the next dispatch() does not end them a second
    // time.
    std::erase_if(prev_, [&](const Pair& p) {
        bool hit = p.a.obj == &o || p.a.body == &o || p.b.obj == &o || p.b.body == &o;
        if (hit && p.trigger) ends.push_back({Kind::TriggerEnd, p});
        return hit;
    });
    for (const Event& e : ends) deliver(e);
}

void ContactReporter::deliver(const Event& e) {
    const Pair& p = e.pair;
    Contact toA{p.b.obj, p.b.body, p.point, p.normal, p.relVel};
    Contact toB{p.a.obj, p.a.body, p.point, -p.normal, -p.relVel};
    deliverTo(p.a.obj, e.kind, toA);
    // Skipped when the body sits on the collider's own object, which would otherwise hear the same
    // event twice.
    if (p.a.body && p.a.body != p.a.obj) deliverTo(p.a.body, e.kind, toA);
    deliverTo(p.b.obj, e.kind, toB);
    if (p.b.body && p.b.body != p.b.obj) deliverTo(p.b.body, e.kind, toB);
}

void ContactReporter::deliverTo(GameObject* receiver, Kind kind, const Contact& c) {
    // By index: a handler may add components to its own object.
    const auto& comps = receiver->components();
    for (size_t k = 0; k < comps.size(); ++k) {
        Component* comp = comps[k].get();
        if (!comp->isActiveAndEnabled()) continue;
        switch (kind) {
            case Kind::TriggerBegin: comp->onTriggerBegin(c); break;
            case Kind::TriggerStay: comp->onTriggerStay(c); break;
            case Kind::TriggerEnd: comp->onTriggerEnd(c); break;
            case Kind::CollisionBegin: comp->onCollisionBegin(c); break;
        }
    }
}

}  // namespace sl
