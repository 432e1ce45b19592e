#pragma once
// Turns the touching collider pairs of one physics step into begin / stay / end reports.
// Pairs are merged per step (one report per pair however many contact points Bullet keeps) and
// delivered in a fixed order: trigger begins, trigger stays, trigger ends, collision begins, each
// group in pair order. Both sides hear of it: the collider's own object and, when different, the
// object of the body it belongs to.

#include <cstdint>
#include <vector>

#include "platform/core/Contact.h"

namespace sl {

class GameObject;
struct ColliderRec;

class ContactReporter {
public:
    void beginStep() { cur_.clear(); }
    // `normal` points from b towards a; `relVel` is a's velocity relative to b at the point.
    void add(const ColliderRec& a, const ColliderRec& b, Vec3 point, Vec3 normal, Vec3 relVel);
    void dispatch();
    // The object is going: its trigger contacts end now, while it is still there to be named.
    void endContactsOf(const GameObject& o);
    size_t pairCount() const { return prev_.size(); }

private:
    struct Side {
        uint32_t id;
        GameObject* obj;
        GameObject* body;
    };
    struct Pair {
        uint64_t key;
        Side a, b;
        bool trigger;
        Vec3 point, normal, relVel;
    };
    enum class Kind { TriggerBegin, TriggerStay, TriggerEnd, CollisionBegin };
    struct Event {
        Kind kind;
        Pair pair;
    };

    static void deliver(const Event& e);
    static void deliverTo(GameObject* receiver, Kind kind, const Contact& c);

    std::vector<Pair> prev_;  // sorted by key
    std::vector<Pair> cur_;
    std::vector<Event> events_;
};

}  // namespace sl
