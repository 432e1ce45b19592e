// Waypoint movers: order of arrival and their events, reverse runs from a start waypoint, the
// seat-and-walk-out pattern of the figures, scaled time, speed changes through the agent.

#include <vector>

#include "MoverFixture.h"
#include "platform/core/Reflection.h"
#include "platform/movers/NavAgent.h"
#include "platform/movers/WaypointMover.h"

namespace sl::test {
namespace {

// What the waypoint events of a path call, as a scene would bind them.
class ArrivalLog : public Component {
public:
    std::vector<int> reached;
    // The mover's own idea of its waypoint, read inside the event, so a test can tell whether it
    // is already up to date when the event is raised.
    std::vector<int> currentDuringEvent;

    void Note(int waypoint) {
        reached.push_back(waypoint);
        currentDuringEvent.push_back(mover()->currentWaypoint());
    }
    // Sits down at the waypoint: stops and switches off the mover, like a figure at its seat.
    void Sit() {
        // Unlike Note, the waypoint comes from the mover, so the event is bound without an
        // argument.
        sat = mover()->currentWaypoint();
        reached.push_back(sat);
        mover()->stop();
        mover()->setEnabled(false);
    }
    int sat = -1;

private:
    // Looked up at each call because figure() adds the log before the mover exists.
    WaypointMover* mover() const { return gameObject().getComponent<WaypointMover>(); }
};

// Path events find these methods by name, so the strings must match those given to add() in the
// tests.
SL_REGISTER_CLASS(ArrivalLog) {
    c.op("Note", &ArrivalLog::Note);
    c.op("Sit", &ArrivalLog::Sit);
}

enum class Drive { Self, Agent };

// Each TEST_P runs twice, once with the mover moving the object itself and once with it steering
// an agent, and both must give the same results.
class Movers : public MoverFixture, public ::testing::WithParamInterface<Drive> {
protected:
    // A figure on `p`, moving at `speed`: steering an agent or moving itself.
    WaypointMover* figure(WaypointPath* p, Vec3 at, float speed, bool playOnStart = true) {
        GameObject* o = object("figure", at);
        log = o->addComponent<ArrivalLog>();
        if (GetParam() == Drive::Agent) {
            agent = o->addComponent<NavAgent>();
            agent->speed = speed;
            // Zero means no run-up: the agent has its full speed at once, so distances are plain
            // speed times time in both modes.
            agent->acceleration = 0;
        }
        auto* m = o->addComponent<WaypointMover>();
        m->path = p;
        m->speed = speed;
        m->playOnStart = playOnStart;
        return m;
    }
    // Binds to the log that figure() made, so it must be called after figure(). Each event passes
    // its own index, which is how the log knows the order.
    void noteAll(WaypointPath* p) {
        for (size_t i = 0; i < p->count(); ++i) p->events(i).add(log, "Note", int(i));
    }

    ArrivalLog* log = nullptr;
    // Stays null when the figure moves itself.
    NavAgent* agent = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Drives, Movers, ::testing::Values(Drive::Self, Drive::Agent),
                         [](const auto& info) { return info.param == Drive::Self ? "Self" : "Agent"; });

const std::vector<Vec3> kSquare = {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}};

TEST_P(Movers, ReachesEachWaypointInOrderAndRaisesItsEventOnce) {
    WaypointPath* p = route(kSquare);
    WaypointMover* m = figure(p, {-2, 0, 0}, 2);
    noteAll(p);

    // The way is 2 + 4 + 4 + 4 = 14 m, 7 s at 2 m/s. The remaining time would show an event raised
    // twice.
    step(steps(15));

    EXPECT_EQ(log->reached, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(log->currentDuringEvent, log->reached);
    EXPECT_FALSE(m->moving());
    EXPECT_EQ(m->currentWaypoint(), 3);
    EXPECT_LT(ground(m->gameObject().position(), kSquare[3]), 0.15f);
}

TEST_P(Movers, ReverseRunsDownFromTheStartWaypoint) {
    WaypointPath* p = route(kSquare);
    WaypointMover* m = figure(p, kSquare[2], 2, false);
    noteAll(p);
    step(steps(1));
    EXPECT_TRUE(log->reached.empty()) << "a mover that does not play on start waits for start()";

    // Start waypoint and direction are set before start(), which begins the run with them. The
    // figure already stands on waypoint 2, yet that arrival is reported too.
    m->setStartWaypoint(2);
    m->setReverse(true);
    m->start();
    step(steps(10));

    EXPECT_EQ(log->reached, (std::vector<int>{2, 1, 0}));
    EXPECT_LT(ground(m->gameObject().position(), kSquare[0]), 0.15f);
}

TEST_P(Movers, FigureSitsAtItsSeatAndWalksOutFromTheWaypointBefore) {
    WaypointPath* p = route({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {6, 0, 0}, {8, 0, 0}});
    WaypointMover* m = figure(p, {0, 0, 0}, 2);
    // Waypoint 3 is left out because Sit writes its own entry; a Note there as well would list it
    // twice.
    for (int i : {0, 1, 2, 4}) p->events(size_t(i)).add(log, "Note", i);
    p->events(3).add(log, "Sit");

    step(steps(6));
    ASSERT_EQ(log->sat, 3);
    EXPECT_EQ(log->reached, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_FALSE(m->moving());
    EXPECT_EQ(m->currentWaypoint(), 3);
    const Vec3 seat = m->gameObject().position();
    EXPECT_LT(ground(seat, {6, 0, 0}), 0.15f);
    step(steps(2));
    // Compared exactly, as a seated figure must not drift at all.
    EXPECT_EQ(m->gameObject().position(), seat);

    // Sit switched the mover off, so it is enabled before it is started again. Starting at 3 - 1 =
    // 2 keeps the seat's event from being raised again and the figure from sitting straight back
    // down.
    m->setEnabled(true);
    m->setStartWaypoint(log->sat - 1);
    m->setReverse(true);
    m->start();
    step(steps(8));

    EXPECT_EQ(log->reached, (std::vector<int>{0, 1, 2, 3, 2, 1, 0}));
    EXPECT_FALSE(m->moving());
}

TEST_P(Movers, HoldsWhileTimeScaleIsZeroAndHurriesWhenRaised) {
    WaypointPath* p = route({{0, 0, 0}, {100, 0, 0}});
    WaypointMover* m = figure(p, {0, 0, 0}, 2);
    step(steps(1));
    const Vec3 at = m->gameObject().position();
    ASSERT_NEAR(at.x, 2, 0.1f);

    world.setTimeScale(0);
    step(steps(3));
    EXPECT_EQ(m->gameObject().position(), at);

    world.setTimeScale(2);
    step(steps(1));
    // Twice the time at 2 m/s makes 4 m in the same run of steps.
    EXPECT_NEAR(m->gameObject().position().x - at.x, 4, 0.1f);
}

TEST_P(Movers, DisabledMoverStaysAndCarriesOnWhenEnabled) {
    WaypointPath* p = route({{0, 0, 0}, {100, 0, 0}});
    WaypointMover* m = figure(p, {0, 0, 0}, 2);
    step(steps(1));
    m->setEnabled(false);
    const Vec3 at = m->gameObject().position();
    step(steps(2));
    EXPECT_EQ(m->gameObject().position(), at);

    // No start() here: enabling alone must take up the interrupted run.
    m->setEnabled(true);
    step(steps(1));
    EXPECT_NEAR(m->gameObject().position().x - at.x, 2, 0.1f);
}

TEST_P(Movers, LoopRunsOnFromTheLastWaypointToTheFirst) {
    // The closing leg is the diagonal, about 4.24 m, so one round is about 10.24 m.
    WaypointPath* p = route({{0, 0, 0}, {3, 0, 0}, {3, 0, 3}}, true);
    WaypointMover* m = figure(p, {0, 0, 0}, 3);
    noteAll(p);
    step(steps(6.5f));  // about 19.4 m: the sixth arrival is at 16.2 m, the seventh at 20.5 m

    // Stops the test here if there are too few arrivals, since the next line reads six entries.
    ASSERT_GE(log->reached.size(), 6u);
    EXPECT_EQ(std::vector<int>(log->reached.begin(), log->reached.begin() + 6), (std::vector<int>{0, 1, 2, 0, 1, 2}));
    EXPECT_TRUE(m->moving());
}

using AgentMovers = MoverFixture;

TEST_F(AgentMovers, ChangeSpeedSetsTheAgentsSpeed) {
    WaypointPath* p = route({{0, 0, 0}, {100, 0, 0}});
    GameObject* car = object("car", {0, 0.5f, 0});
    auto* agent = car->addComponent<NavAgent>();
    agent->acceleration = 0;
    auto* m = car->addComponent<WaypointMover>();
    m->path = p;

    struct Row {
        float speed;
        float metresInOneSecond;
    };
    // The zero row stands between two moving ones to show that a car halted by changeSpeed sets
    // off again without a new start().
    for (Row row : {Row{1, 1}, Row{0, 0}, Row{4, 4}}) {
        m->changeSpeed(row.speed);
        EXPECT_EQ(agent->speed, row.speed);
        const float from = car->position().x;
        step(steps(1));
        EXPECT_NEAR(car->position().x - from, row.metresInOneSecond, 0.05f) << "speed " << row.speed;
        EXPECT_NEAR(agent->currentSpeed(), row.speed, 0.01f);
    }
    EXPECT_EQ(car->position().y, 0.5f) << "the agent keeps its height";
}

TEST_F(AgentMovers, AgentSpeedsUpAtItsAccelerationAndStopsAtOnce) {
    GameObject* o = object("walker", {0, 0, 0});
    auto* agent = o->addComponent<NavAgent>();
    agent->speed = 4;
    agent->acceleration = 8;
    agent->setDestination({50, 0, 0});
    step();  // the first frame only starts it
    step(10);
    // Ten steps of 0.02 s at 8 m/s² give 1.6 m/s; the next fifteen bring it to 25 × 0.16 = 4, just
    // its top speed.
    EXPECT_NEAR(agent->currentSpeed(), 1.6f, 0.01f);
    step(15);
    EXPECT_NEAR(agent->currentSpeed(), 4, 0.01f);

    agent->speed = 0;
    const Vec3 at = o->position();
    // A single step is enough: there is no braking distance, and the position must be exactly the
    // same.
    step();
    EXPECT_EQ(o->position(), at);
    EXPECT_EQ(agent->currentSpeed(), 0);
}

}  // namespace
}  // namespace sl::test
