// The figures: the door event, sitting once, the way out and its end, the boarding window, and the
// two straight-line walkers.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "driving/GameControler.h"
#include "level/BusWorking.h"
#include "level/LevelManager.h"
#include "level/PassengerController.h"
#include "level/PassengerDropMovement.h"
#include "level/PrefKeys.h"
#include "level/characterMovement.h"
#include "platform/anim/Animator.h"
#include "platform/anim/SimpleAnimation.h"
#include "platform/movers/WaypointMover.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Text.h"
#include "support/LevelFixture.h"

namespace sl::test {
namespace {

// Starts level 1 and takes the figures of group 0 at the first active stop. Both drawn stops have
// three active figures each, which is where the counts of six below come from.
class Figures : public LevelFixture {
protected:
    void SetUp() override {
        prefs->setInt(PrefKeys::levelno, 1);
        start();
        stop = drawnStops()[0];
        f = figures(stop, 0);
        // Tests index f directly, and a fatal failure in SetUp keeps the test body from running on
        // a short list.
        ASSERT_EQ(f.size(), 3u);
    }
    GameObject* stop = nullptr;
    std::vector<PassengerController*> f;
};

TEST_F(Figures, StartInTheirAuthoredPoseAndStandStill) {
    for (PassengerController* p : f) {
        EXPECT_TRUE(p->animator->getBool("isidle"));
        EXPECT_FALSE(p->animator->getBool("iswalk"));
        EXPECT_FALSE(p->animator->getBool("issit"));
        EXPECT_FALSE(p->animator->getBool("isstand"));
        // Each figure's thisInstance refers to its own object, not to one shared by the group.
        EXPECT_EQ(p->thisInstance.get(), &p->gameObject());
        EXPECT_FALSE(p->gameObject().getComponent<WaypointMover>()->moving());
    }
}

TEST_F(Figures, ADoorEventReachesEveryActiveFigureButOnlyPickedOnesMove) {
    f[1]->ActiveNow = true;
    // Drops what the level start logged, so the counts cover this one event only.
    world.log().clearMemory();
    GameControler::door.raise(true);
    // Two lines from each of the stop's active figures (both drawn stops have their group on).
    EXPECT_EQ(world.log().count("ActiveNow : False"), 5u);
    // Six figures write twelve lines. One line of each reads True even when the figure is not
    // picked, and the other follows its own flag: 6 + 1 for the picked figure make 7, and the
    // remaining five read False.
    EXPECT_EQ(world.log().count("ActiveNow : True"), 7u);
    EXPECT_FALSE(f[0]->gameObject().getComponent<WaypointMover>()->moving());
    EXPECT_TRUE(f[1]->gameObject().getComponent<WaypointMover>()->moving());
    EXPECT_TRUE(f[1]->animator->getBool("iswalk"));
    EXPECT_FALSE(f[0]->animator->getBool("iswalk"));
}

TEST_F(Figures, FiguresOfAnInactiveGroupDoNotHearTheDoor) {
    std::vector<PassengerController*> other = figures(stop, 1);
    // These figures are picked, so the inactive group is the only thing that can keep them
    // standing.
    for (PassengerController* p : other) p->ActiveNow = true;
    world.log().clearMemory();
    GameControler::door.raise(true);
    for (PassengerController* p : other) {
        EXPECT_FALSE(p->gameObject().getComponent<Animator>()->getBool("iswalk"));
        EXPECT_FALSE(p->gameObject().getComponent<WaypointMover>()->moving());
    }
    // None of the active figures is picked here, so each adds one True line. An answer from the
    // other group would push the count above six.
    EXPECT_EQ(world.log().count("ActiveNow : True"), 6u) << "only the six active figures answer";
}

TEST_F(Figures, SitNowCountsOnce) {
    // The count is static and can carry a value over from an earlier test.
    BusWorking::passengerSittingCount = 0;
    f[0]->SitNow();
    f[0]->SitNow();
    // The second call finds sitAlready set and must not count the same figure again.
    EXPECT_EQ(BusWorking::passengerSittingCount, 1);
    EXPECT_TRUE(f[0]->sitAlready);
    EXPECT_TRUE(f[0]->animator->getBool("issit"));
    // The mover is switched off along with sitting down, so it cannot carry a seated figure away,
    // and the figure's rotation relative to its parent is zeroed.
    EXPECT_FALSE(f[0]->gameObject().getComponent<WaypointMover>()->enabled());
    EXPECT_EQ(f[0]->gameObject().localEulerAngles(), Vec3{});
}

TEST_F(Figures, StopAndTurnArroundActsOnlyOnTheWayOut) {
    f[0]->ActiveNow = true;
    GameControler::door.raise(true);
    // The figure is still on its way in, so the call must change nothing: it keeps walking and
    // does not go idle.
    f[0]->StopAndTurnArround();
    EXPECT_TRUE(f[0]->animator->getBool("iswalk"));
    EXPECT_FALSE(f[0]->animator->getBool("isidle"));
}

TEST_F(Figures, AClosedBoardingWindowNeitherCountsNorReParents) {
    ASSERT_FALSE(busWorking()->nowPassengers);
    placeBusAtStop(stop, -40);
    frame();
    GameObject& figure = f[0]->gameObject();
    GameObject* group = figure.parent();
    // The figure walks into the standing bus.
    figure.setPosition(bus()->position() + Vec3{0, 0, 0});
    frames(3);
    // With the window closed the overlap has no effect at all: parent, tag and count stay as they
    // were through three frames.
    EXPECT_EQ(figure.parent(), group);
    EXPECT_EQ(figure.tag(), "passenger");
    EXPECT_EQ(busWorking()->passengersTotalCount, 0);

    // With the window open, the same walk-in counts.
    figure.setPosition(bus()->position() + Vec3{10, 0, 0});
    // A frame spent 10 m away ends the overlap, so that the return below is a new entry and not a
    // continued one.
    frame();
    busWorking()->OpenDoor(true);
    figure.setPosition(bus()->position());
    frame();
    // Counting a figure also moves it under the bus's passengers object and changes its tag, so
    // all three are checked together.
    EXPECT_EQ(figure.parent(), bus()->find("passengers"));
    EXPECT_EQ(figure.tag(), "inbuspassenger");
    EXPECT_EQ(busWorking()->passengersTotalCount, 1);
}

// ---- the straight-line walkers

class Walkers : public LevelFixture {
protected:
    void SetUp() override {
        prefs->setInt(PrefKeys::levelno, 1);
        // A balance other than zero shows that the pay is added to it and does not replace it.
        prefs->setInt(PrefKeys::cash, 100);
        start();
        placeBus({0, 0, -100});
        frames(5);
    }

    // The walk clip sits on the figure's model, which it sways; the walker moves the figure.
    GameObject* walker(Vec3 at) {
        GameObject* o = world.createObject("walker");
        o->setPosition(at);
        auto* clip = world.createObject("model", o)->addComponent<SimpleAnimation>();
        clip->clip.name = "Move_Walk225";
        // A looping clip does not run out, so the walkers can be checked for a playing clip after
        // any number of frames.
        clip->clip.loop = true;
        return o;
    }
};

TEST_F(Walkers, TheFigureWalkerPaysOnceWhenItReachesTheBus) {
    GameObject* doorMark = world.createObject("doormark", bus());
    doorMark->setTag("door");
    // The mark is a child of the bus, 5.75 m behind its origin, and the figure starts 9 m behind,
    // so it reaches the mark well short of the bus's centre.
    doorMark->setLocalPosition({0, 0, -5.75f});
    GameObject* dollar = world.createObject("dollar");
    // Two seconds is long enough for the clip to be still playing when it is checked right after
    // the arrival.
    dollar->addComponent<SimpleAnimation>()->clip.length = 2;

    // Behind the bus, facing it: 0.06 m per frame closes 3 m in 50 frames.
    GameObject* figure = walker(bus()->position() + Vec3{0, 0, -9.0f});
    auto* w = figure->addComponent<characterMovement>();
    w->dollar = dollar;
    w->cashtext = cashText;
    const Vec3 from = figure->position();
    frame();
    EXPECT_NEAR(distance(figure->position(), from), 0.06f, 1e-4f);
    EXPECT_TRUE(figure->child(0)->getComponent<SimpleAnimation>()->isPlaying());
    // The walker deactivates its own object on arrival, which serves as the end signal. The limit
    // of 200 frames leaves ample room over the walk of roughly 50.
    ASSERT_TRUE(runUntil([&] { return !figure->activeSelf(); }, 200));
    // 100 + 1500 = 1600. The text is updated together with the stored balance.
    EXPECT_EQ(prefs->getInt(PrefKeys::cash), 1600);
    EXPECT_EQ(cashText->text, "1600");
    EXPECT_TRUE(dollar->getComponent<SimpleAnimation>()->isPlaying());
    // Further frames after the arrival must not pay a second time.
    frames(30);
    EXPECT_EQ(prefs->getInt(PrefKeys::cash), 1600);
}

TEST_F(Walkers, TheFigureWalkersPayStopsAtTheLargestBalance) {
    // The pay of 1500 would pass the largest int by 500 from here, so the balance has to stop at
    // INT_MAX. No dollar object is set, so the payment must also work without one.
    prefs->setInt(PrefKeys::cash, INT_MAX - 1000);
    GameObject* doorMark = world.createObject("doormark", bus());
    doorMark->setTag("door");
    doorMark->setLocalPosition({0, 0, -5.75f});
    GameObject* figure = walker(bus()->position() + Vec3{0, 0, -9.0f});
    auto* w = figure->addComponent<characterMovement>();
    w->cashtext = cashText;
    ASSERT_TRUE(runUntil([&] { return !figure->activeSelf(); }, 200));
    EXPECT_EQ(prefs->getInt(PrefKeys::cash), INT_MAX);
    EXPECT_EQ(cashText->text, std::to_string(INT_MAX));
}

TEST_F(Walkers, TheLeavingFigureHeadsForTheLastStopsThirdChildAndStaysThere) {
    // Child 2 of the last drawn stop is the goal, so the test needs a playable level, where
    // lastparking is set.
    GameObject* target = LevelManager::lastparking->child(2);
    GameObject* figure = walker(target->position() + Vec3{3, 0, 0});
    figure->addComponent<PassengerDropMovement>();
    frame();
    // One step of 0.06 m towards the goal leaves 2.94 m.
    EXPECT_NEAR(distance(figure->position(), target->position()), 3.0f - 0.06f, 1e-3f);
    // The figure starts on the +x side of the goal, so facing the goal means looking along -x.
    EXPECT_GT(dot(figure->forward(), Vec3{-1, 0, 0}), 0.99f);
    // The remaining 2.94 m take 49 steps. Sixty steps would cover 3.6 m, so a walker that did not
    // stop at the goal would show up as an overshoot.
    frames(60);
    EXPECT_NEAR(distance(figure->position(), target->position()), 0.0f, 1e-4f);
    // The walk clip goes on after the arrival; only the movement ends.
    EXPECT_TRUE(figure->child(0)->getComponent<SimpleAnimation>()->isPlaying());
}

}  // namespace
}  // namespace sl::test
