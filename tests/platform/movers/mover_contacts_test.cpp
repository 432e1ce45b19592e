// Movers are kinematic bodies: trigger volumes see them pass and rays stop on them.

#include <string>
#include <vector>

#include "MoverFixture.h"
#include "platform/movers/AiCarController.h"
#include "platform/movers/NavAgent.h"
#include "platform/movers/WaypointMover.h"
#include "platform/physics/BoxCollider.h"

namespace sl::test {
namespace {

// Records trigger events in three parallel vectors, where the same index means the same event. The
// x position is copied as the event arrives, because the body has moved on by the time the test
// looks.
class TriggerLog : public Component {
public:
    std::vector<std::string> kinds;
    std::vector<GameObject*> bodies;
    std::vector<float> bodyX;
    void onTriggerBegin(const Contact& c) override { note("begin", c); }
    void onTriggerEnd(const Contact& c) override { note("end", c); }

private:
    void note(const char* k, const Contact& c) {
        kinds.push_back(k);
        bodies.push_back(c.otherBody);
        bodyX.push_back(c.otherBody ? c.otherBody->position().x : 0.0f);
    }
};

enum class Kind { Car, Walker, Agent };

class MoverContacts : public MoverFixture, public ::testing::WithParamInterface<Kind> {
protected:
    // Something moving along +x from the origin, driven as the parameter says.
    GameObject* mover(WaypointPath* r) {
        // The car steers itself along the route. The other two share a WaypointMover, and the
        // agent kind also gets a NavAgent, set to the same speed of 4.
        GameObject* o = object("mover", {0, 0, 0});
        if (GetParam() == Kind::Car) {
            auto* c = o->addComponent<AiCarController>();
            c->route = r;
            c->maxSpeed = 8;
            return o;
        }
        if (GetParam() == Kind::Agent) o->addComponent<NavAgent>()->speed = 4;
        auto* m = o->addComponent<WaypointMover>();
        m->path = r;
        m->speed = 4;
        return o;
    }
};

INSTANTIATE_TEST_SUITE_P(Kinds, MoverContacts, ::testing::Values(Kind::Car, Kind::Walker, Kind::Agent),
                         [](const auto& info) {
                             // The names become the test suffix, as in
                             // Kinds/MoverContacts.RayStopsOnTheMover/Car; googletest requires
                             // them to be unique and free of spaces.
                             return info.param == Kind::Car ? "Car" : info.param == Kind::Walker ? "Walker" : "Agent";
                         });

TEST_P(MoverContacts, TriggerVolumeSeesTheMoverComeAndGo) {
    // With its 2 m size along x the volume reaches from x = 19 to x = 21, right across the route.
    GameObject* gate = object("gate", {20, 1, 0});
    auto* box = gate->addComponent<BoxCollider>();
    box->size = {2, 4, 8};
    box->isTrigger = true;
    auto* log = gate->addComponent<TriggerLog>();
    GameObject* m = mover(route({{0, 0, 0}, {60, 0, 0}}));

    // At 4 m/s, 12 s give 48 m, well past the gate; the car at 8 m/s has time to reach the end of
    // the route.
    step(steps(12));

    // Exactly one begin and one end: a mover must not drop in and out of contact on its way
    // through.
    ASSERT_EQ(log->kinds, (std::vector<std::string>{"begin", "end"}));
    for (GameObject* b : log->bodies) EXPECT_EQ(b, m);
    EXPECT_LT(log->bodyX[0], 20.0f) << "begins on the way in";
    EXPECT_GT(log->bodyX[1], 20.0f) << "ends on the way out";
    EXPECT_GT(m->position().x, 30.0f);
}

TEST_P(MoverContacts, RayStopsOnTheMover) {
    GameObject* m = mover(route({{0, 0, 0}, {10, 0, 0}}));
    // The route is 10 m long and 5 s at 4 m/s would cover 20 m, so the mover is standing at the
    // end when the ray is cast.
    step(steps(5));
    ASSERT_NEAR(m->position().x, 10, 0.2f);

    RaycastHit hit;
    // The ray starts 20 m to the side and crosses the route at x = 10, 0.75 m above the ground.
    ASSERT_TRUE(physics->raycast({10, 0.75f, -20}, {0, 0, 1}, 40, hit));
    EXPECT_EQ(hit.hitObject(), m);
}

}  // namespace
}  // namespace sl::test
