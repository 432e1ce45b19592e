// Trigger begin / stay / end and collision begin, for bodies that move in the ways the game moves
// them, and the end reports that deactivation and destruction owe to the other side.

#include <algorithm>

#include "PhysicsFixture.h"

namespace sl::test {
namespace {

using Contacts = PhysicsFixture;

enum class Mover { Dynamic, Kinematic };

class PassThroughTrigger : public PhysicsFixture, public ::testing::WithParamInterface<Mover> {};

// A 1 m ball crosses a 2 m static trigger at 5 m/s: 0.1 m per step, so it touches for 30 steps.
TEST_P(PassThroughTrigger, BothSidesHearBeginEveryStayAndOneEnd) {
    GameObject* gate = object("gate", {0, 0, 0});
    box(gate, {2, 2, 2}, true);
    auto* gateLog = gate->addComponent<ContactLog>();

    GameObject* ball = object("ball", {-4, 0, 0});
    sphere(ball, 0.5f);
    Rigidbody* rb = body(ball, GetParam() == Mover::Kinematic, false);
    rb->setVelocity({5, 0, 0});
    auto* ballLog = ball->addComponent<ContactLog>();

    for (int i = 0; i < 80; ++i) {
        if (GetParam() == Mover::Kinematic) ball->translate({0.1f, 0, 0});
        step();
    }

    for (ContactLog* log : {gateLog, ballLog}) {
        std::vector<std::string> k = log->kinds();
        ASSERT_FALSE(k.empty());
        EXPECT_EQ(k.front(), "begin");
        EXPECT_EQ(k.back(), "end");
        EXPECT_EQ(log->count("begin"), 1);
        EXPECT_EQ(log->count("end"), 1);
        EXPECT_EQ(log->count("collision"), 0);
        // One stay for every step between the begin and the end, never two in one step.
        int64_t begin = log->first("begin")->step, end = log->first("end")->step;
        EXPECT_EQ(log->count("stay"), int(end - begin - 1));
        EXPECT_NEAR(double(end - begin), 30.0, 2.0);
    }
    EXPECT_EQ(gateLog->first("begin")->other, ball);
    EXPECT_EQ(gateLog->first("begin")->otherBody, ball);
    EXPECT_EQ(ballLog->first("begin")->other, gate);
    EXPECT_EQ(ballLog->first("begin")->otherBody, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Movers, PassThroughTrigger, ::testing::Values(Mover::Dynamic, Mover::Kinematic),
                         [](const auto& info) { return info.param == Mover::Dynamic ? "Dynamic" : "Kinematic"; });

TEST_F(Contacts, FallingBodyReportsOneCollisionBeginToBothSides) {
    GameObject* floor = ground();
    auto* floorLog = floor->addComponent<ContactLog>();
    GameObject* crate = object("crate", {0, 3, 0});
    box(crate, {1, 1, 1});
    body(crate, false);
    auto* crateLog = crate->addComponent<ContactLog>();

    step(150);

    EXPECT_EQ(crateLog->kinds(), std::vector<std::string>{"collision"});
    EXPECT_EQ(floorLog->kinds(), std::vector<std::string>{"collision"});
    EXPECT_EQ(crateLog->entries[0].other, floor);
    EXPECT_EQ(crateLog->entries[0].otherBody, nullptr);
    EXPECT_EQ(floorLog->entries[0].otherBody, crate);
    EXPECT_NEAR(crate->position().y, 0.5f, 0.05f);
}

TEST_F(Contacts, TriggerOnAChildSpeaksForTheBodyAbove) {
    GameObject* bus = object("bus", {-6, 0, 0});
    body(bus, true);
    box(bus, {2, 2, 4});
    GameObject* sensor = object("sensor", {-6, 0, 3}, bus);
    box(sensor, {1, 1, 1}, true);
    auto* busLog = bus->addComponent<ContactLog>();
    GameObject* marker = object("marker", {0, 0, 3});
    box(marker, {1, 1, 1}, true);
    auto* markerLog = marker->addComponent<ContactLog>();

    for (int i = 0; i < 40; ++i) {
        bus->translate({0.2f, 0, 0});
        step();
    }

    // The bus's own box passes beside the marker; only the sensor on its child meets it.
    ASSERT_GE(markerLog->count("begin"), 1);
    const auto* b = markerLog->first("begin");
    EXPECT_EQ(b->other, sensor);
    EXPECT_EQ(b->otherBody, bus);
    EXPECT_GE(busLog->count("begin", marker), 1);
}

// A car's knock volume with meetsStatic off drives past a wall and over fixed volumes without a
// report, still hears a dynamic and a kinematic body, and hears the wall again once switched back.
TEST_F(Contacts, MovingTriggerThatSkipsStaticHearsOnlyWhatMoves) {
    GameObject* car = object("car", {0, 0, 0});
    body(car, true);
    BoxCollider* knock = box(car, {2, 2, 4}, true);
    knock->meetsStatic = false;
    auto* carLog = car->addComponent<ContactLog>();
    GameObject* wall = object("wall", {0, 0, 0});
    box(wall, {1, 1, 1});
    GameObject* line = object("line", {0, 0, 0});
    box(line, {1, 1, 1}, true);
    GameObject* ball = object("ball", {0, 0, 0});
    sphere(ball, 0.5f);
    body(ball, false, false);
    GameObject* van = object("van", {0.5f, 0, 0});
    body(van, true);
    box(van, {1, 1, 1});

    step(3);
    EXPECT_EQ(carLog->count("begin", wall), 0);
    EXPECT_EQ(carLog->count("begin", line), 0);
    EXPECT_EQ(carLog->count("begin", ball), 1);
    EXPECT_EQ(carLog->count("begin", van), 1);

    knock->meetsStatic = true;
    step(2);
    EXPECT_EQ(carLog->count("begin", wall), 1);
    EXPECT_EQ(carLog->count("begin", line), 1);
}

enum class Leave { Deactivate, Destroy, DeactivateTrigger };

class ContactEnd : public PhysicsFixture, public ::testing::WithParamInterface<Leave> {};

TEST_P(ContactEnd, GoingAwayEndsTheContactForTheOtherSide) {
    GameObject* zone = object("zone", {0, 0, 0});
    box(zone, {4, 4, 4}, true);
    auto* zoneLog = zone->addComponent<ContactLog>();
    GameObject* figure = object("figure", {0, 0, 0});
    sphere(figure, 0.5f);
    body(figure, true);
    auto* figureLog = figure->addComponent<ContactLog>();
    step(3);
    ASSERT_EQ(zoneLog->count("begin", figure), 1);

    switch (GetParam()) {
        case Leave::Deactivate: figure->setActive(false); break;
        case Leave::Destroy: world.destroy(figure); break;
        case Leave::DeactivateTrigger: zone->setActive(false); break;
    }
    step(3);

    if (GetParam() == Leave::DeactivateTrigger) {
        EXPECT_EQ(figureLog->count("end", zone), 1);
        EXPECT_EQ(zoneLog->count("end"), 0);  // an inactive object hears nothing
    } else {
        EXPECT_EQ(zoneLog->count("end", figure), 1);
        EXPECT_EQ(zoneLog->kinds().back(), "end");
    }
    EXPECT_EQ(physics->contactPairCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Ways, ContactEnd,
                         ::testing::Values(Leave::Deactivate, Leave::Destroy, Leave::DeactivateTrigger),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Leave::Deactivate: return "Deactivate";
                                 case Leave::Destroy: return "Destroy";
                                 default: return "DeactivateTrigger";
                             }
                         });

TEST_F(Contacts, ReactivatedInsideBeginsAgain) {
    GameObject* zone = object("zone", {0, 0, 0});
    box(zone, {4, 4, 4}, true);
    auto* zoneLog = zone->addComponent<ContactLog>();
    GameObject* figure = object("figure", {0, 0, 0});
    sphere(figure, 0.5f);
    body(figure, true);
    step(2);
    figure->setActive(false);
    step(2);
    figure->setActive(true);
    step(2);
    EXPECT_EQ(zoneLog->count("begin"), 2);
    EXPECT_EQ(zoneLog->count("end"), 1);
}

TEST_F(Contacts, TriggerPairNobodyHearsIsLeftOutUntilSomeoneListens) {
    GameObject* zone = object("zone", {0, 0, 0});
    box(zone, {4, 4, 4}, true);
    GameObject* figure = object("figure", {0, 0, 0});
    sphere(figure, 0.5f);
    body(figure, true);
    step(3);
    EXPECT_EQ(physics->contactPairCount(), 0u);

    // A listener that comes while the two overlap hears the contact begin.
    auto* zoneLog = zone->addComponent<ContactLog>();
    step(2);
    EXPECT_EQ(zoneLog->kinds(), (std::vector<std::string>{"begin", "stay"}));
    EXPECT_EQ(physics->contactPairCount(), 1u);
}

// A figure's trigger riding in a moving bus: the pair is not tested again while neither moves
// within the other, yet every step still reports, the point travelling with the bus, and the
// contact ends as soon as the figure steps out.
TEST_F(Contacts, TriggerRidingInAMovingBodyKeepsReportingWhereItIs) {
    GameObject* bus = object("bus", {0, 1, 0});
    box(bus, {2, 2, 8});
    body(bus, true);
    auto* busLog = bus->addComponent<ContactLog>();
    GameObject* figure = object("figure", {0, 1, 2});
    sphere(figure, 0.4f, true);
    body(figure, true);
    figure->setParent(bus);
    step(2);
    ASSERT_EQ(busLog->count("begin", figure), 1);

    for (int i = 0; i < 60; ++i) {
        bus->translate({0.25f, 0, 0});
        bus->rotate({0, 1.5f, 0});
        step();
        ASSERT_EQ(busLog->entries.back().kind, "stay");
        ASSERT_EQ(busLog->entries.back().step, world.time().frameCount);
        ASSERT_LT(distance(busLog->entries.back().point, figure->position()), 0.5f) << "step " << i;
    }
    EXPECT_EQ(busLog->count("end"), 0);

    figure->setLocalPosition({0, 1, 6});
    step();
    EXPECT_EQ(busLog->entries.back().kind, "end");
    EXPECT_EQ(busLog->count("end", figure), 1);
}

TEST_F(Contacts, KinematicRiderDoesNotPushTheBodyItRidesIn) {
    ground();
    GameObject* bus = object("bus", {0, 0.6f, 0});
    box(bus, {2, 1, 6});
    body(bus, false)->mass = 5000;
    step(50);
    const Vec3 rest = bus->position();
    // A figure re-parented under the bus, standing inside its box.
    GameObject* figure = object("figure", {0, 1.0f, 1});
    box(figure, {0.5f, 1.8f, 0.5f});
    body(figure, true);
    figure->setParent(bus);
    step(100);
    EXPECT_LT(distance(bus->position(), rest), 0.01f);
    EXPECT_LT(bus->getComponent<Rigidbody>()->velocity().length(), 0.01f);
}

}  // namespace
}  // namespace sl::test
