/*
 * Checks how the level controller's button handlers turn into inputs on the bus adapter, brake
 * lamps and visible gear buttons. The handlers are called directly, with no touch or UI in
 * between. The stored transmission decides what a pedal does, and with a manual one the
 * accelerator also depends on which gear object is shown. Most of the behaviour is held in tables
 * whose rows run one after another in the same world, so preferences and object states carry over
 * from row to row unless a row sets them.
 */
#include <functional>
#include <string>
#include <vector>

#include "LevelControllerFixture.h"
#include "ads/AdsManager.h"
#include "level/PrefKeys.h"

namespace sl::test {
namespace {

using DrivingInputTest = LevelControllerFixture;

// Groups the three inputs so that one assertion compares them together. Exact float equality is
// enough because the expected values are plain 0 and 1.
struct Inputs {
    float forward, reverse, handbrake;
    bool operator==(const Inputs&) const = default;
};
// GoogleTest prints both sides of a failed comparison through this operator.
std::ostream& operator<<(std::ostream& os, const Inputs& i) {
    return os << "{forward " << i.forward << ", reverse " << i.reverse << ", handbrake " << i.handbrake << "}";
}

// One handler call with the state before it and the state expected after it. Giving all three
// inputs shows which ones a handler leaves alone as well as which it writes.
struct PedalRow {
    const char* name;
    int transmission;  // 0: never stored
    bool driveGear, reverseGear;
    Inputs before;
    void (GameControler::*handler)();
    Inputs after;
    int lamps;  // 1 shown, 0 hidden, -1 untouched
};

TEST_F(DrivingInputTest, PedalAndBrakeHandlersWriteTheAdapterByTransmission) {
    using G = GameControler;
    // Despite its name, "both" sets all three inputs, so a release shows exactly what it clears:
    // after a race release only the handbrake is left at 1.
    const Inputs idle{0, 0, 0}, fwd{1, 0, 0}, rev{0, 1, 0}, hb{0, 0, 1}, both{1, 1, 1};
    // Rows that start from fwd check what happens to the other direction: an automatic reverse
    // press must clear the forward input, while a manual one works as a handbrake and keeps it,
    // giving {1, 0, 1}.
    const PedalRow rows[] = {
        {"auto race", 1, true, false, idle, &G::RaceButtonPressed, fwd, -1},
        {"auto race in reverse gear", 1, false, true, idle, &G::RaceButtonPressed, fwd, -1},
        {"unset race", 0, false, true, idle, &G::RaceButtonPressed, fwd, -1},
        {"manual race in drive", 2, true, false, idle, &G::RaceButtonPressed, fwd, -1},
        {"manual race in reverse", 2, false, true, fwd, &G::RaceButtonPressed, rev, -1},
        {"manual race in no gear", 2, false, false, idle, &G::RaceButtonPressed, idle, -1},
        {"race release", 1, true, false, both, &G::RaceButtonReleased, hb, -1},
        {"manual race release", 2, true, false, both, &G::RaceButtonReleased, hb, -1},
        {"auto reverse", 1, true, false, fwd, &G::ReverseButtonPressed, rev, -1},
        {"unset reverse", 0, true, false, fwd, &G::ReverseButtonPressed, rev, -1},
        {"manual reverse is a handbrake", 2, true, false, fwd, &G::ReverseButtonPressed, {1, 0, 1}, 1},
        {"auto reverse release", 1, true, false, both, &G::ReverseButtonReleased, hb, -1},
        {"manual reverse release", 2, true, false, both, &G::ReverseButtonReleased, {1, 1, 0}, 0},
        {"brake", 1, true, false, fwd, &G::BreakButtonPressed, {1, 0, 1}, 1},
        {"manual brake", 2, true, false, idle, &G::BreakButtonPressed, hb, 1},
        {"brake release", 2, true, false, both, &G::BreakButtonReleased, {1, 1, 0}, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        if (r.transmission) prefs->setInt(PrefKeys::transmission, r.transmission);
        ctl->gearDrive->setActive(r.driveGear);
        ctl->gearReverse->setActive(r.reverseGear);
        adapter->forwardInput = r.before.forward;
        adapter->reverseInput = r.before.reverse;
        adapter->handbrakeInput = r.before.handbrake;
        // The lamps start opposite to an expected 1 or 0, so a handler that does nothing can't
        // pass. Rows marked -1 start with them shown and must leave them so.
        backlights->setActive(r.lamps == 1 ? false : true);
        const bool lampsBefore = backlights->activeSelf();

        (ctl->*r.handler)();

        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ((Inputs{adapter->forwardInput, adapter->reverseInput, adapter->handbrakeInput}), r.after);
        if (r.lamps < 0)
            EXPECT_EQ(backlights->activeSelf(), lampsBefore);
        else
            EXPECT_EQ(backlights->activeSelf(), r.lamps == 1);
    }
}

TEST_F(DrivingInputTest, BrakeStillWritesTheInputWhenTheLampsAreGone) {
    world.destroy(backlights);
    // The frame lets the destruction take effect, leaving the controller with a reference to lamps
    // that are gone. The brake input must still be written on press and cleared on release.
    frame();
    ctl->BreakButtonPressed();
    EXPECT_EQ(adapter->handbrakeInput, 1);
    ctl->BreakButtonReleased();
    EXPECT_EQ(adapter->handbrakeInput, 0);
}

// The gear is read at the moment of the press. DriveGearPress hides the drive button and shows the
// reverse one, yet the held accelerator stays at forward 1, reverse 0; after a release and a new
// press it is forward 0, reverse 1.
TEST_F(DrivingInputTest, HeldAcceleratorKeepsItsDirectionAcrossAGearChange) {
    prefs->setInt(PrefKeys::transmission, 2);
    ctl->RaceButtonPressed();
    ctl->DriveGearPress(nullptr);
    EXPECT_EQ(adapter->forwardInput, 1);
    EXPECT_EQ(adapter->reverseInput, 0);
    ctl->RaceButtonReleased();
    ctl->RaceButtonPressed();
    EXPECT_EQ(adapter->forwardInput, 0);
    EXPECT_EQ(adapter->reverseInput, 1);
}

TEST_F(DrivingInputTest, GearOperationsOnlyChangeVisibility) {
    using Op = std::function<void(GameControler&, GameObject*)>;
    // The flags give the visibility after the call, so pressing the drive button leaves the
    // reverse button shown in its place. For the two active buttons, -1 means the starting state
    // must survive.
    const struct {
        const char* name;
        Op op;
        bool drive, reverse;
        int driveActive, reverseActive;  // -1 unchanged
    } rows[] = {
        {"DriveGearPress", &GameControler::DriveGearPress, false, true, -1, -1},
        {"ReverseGearPress", &GameControler::ReverseGearPress, true, false, -1, -1},
        {"DriveGearActivePress", &GameControler::DriveGearActivePress, true, false, 0, 1},
        {"ReverseActivePress", &GameControler::ReverseActivePress, false, true, 1, 0},
    };
    for (const auto& r : rows) {
        // Running each operation from both starting states tells setting a flag apart from
        // toggling it, and shows that an untouched object really stays as it was.
        for (bool startShown : {false, true}) {
            SCOPED_TRACE(testing::Message() << r.name << " from " << startShown);
            ctl->gearDrive->setActive(startShown);
            ctl->gearReverse->setActive(startShown);
            ctl->gearDriveActive->setActive(startShown);
            ctl->gearReverseActive->setActive(startShown);
            // Half is a value the pedal handlers don't write, so a gear operation that touched
            // this input would be noticed.
            adapter->forwardInput = 0.5f;
            r.op(*ctl, nullptr);
            EXPECT_EQ(ctl->gearDrive->activeSelf(), r.drive);
            EXPECT_EQ(ctl->gearReverse->activeSelf(), r.reverse);
            EXPECT_EQ(ctl->gearDriveActive->activeSelf(), r.driveActive < 0 ? startShown : r.driveActive == 1);
            EXPECT_EQ(ctl->gearReverseActive->activeSelf(), r.reverseActive < 0 ? startShown : r.reverseActive == 1);
            EXPECT_EQ(adapter->forwardInput, 0.5f);
        }
    }
}

// Steering is a single value and not a count of held buttons: left gives -1, right then overwrites
// it with 1, and releasing left sets 0 although right is still held. Each button object passed in
// shrinks to 0.8 while pressed and returns to full size on release.
TEST_F(DrivingInputTest, SteeringButtonsLaterPressWinsAndEitherReleaseCentres) {
    GameObject* left = make("left");
    GameObject* right = make("right");
    ctl->LeftButtonPressed(left);
    EXPECT_EQ(adapter->steerInput, -1);
    EXPECT_EQ(left->localScale(), (Vec3{0.8f, 0.8f, 0.8f}));
    ctl->RightButtonPressed(right);
    EXPECT_EQ(adapter->steerInput, 1);
    ctl->LeftButtonReleased(left);
    EXPECT_EQ(adapter->steerInput, 0);
    EXPECT_EQ(left->localScale(), Vec3::one());
    ctl->RightButtonReleased(right);
    EXPECT_EQ(right->localScale(), Vec3::one());
}

TEST_F(DrivingInputTest, FirstFrameLaysOutTheTransmission) {
    const struct {
        const char* name;
        int stored;  // 0: never stored
        bool handbrake, selector;
    } rows[] = {{"never stored", 0, false, true}, {"automatic", 1, true, false}, {"manual", 2, false, true}};
    AdsManager* adsService = AdsManager::instance(world);
    ASSERT_NE(adsService, nullptr);
    // The banner message counted below is a debug log line of the ad service, so its logging must
    // be on.
    adsService->debugLogEnable = true;
    // Without this frame the fixture's controller would start during the first row and add its own
    // message to that row's count.
    frame();  // the fixture's own controller has its first frame
    // The row with nothing stored has to come first: preferences last for the whole test, and
    // later rows store 1 and then 2.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        if (r.stored) prefs->setInt(PrefKeys::transmission, r.stored);
        // Clearing the log makes the expected count of 1 apply to this row's controller alone.
        world.log().clearMemory();
        GameObject* ui = make("level ui");
        auto* c = ui->addComponent<GameControler>();
        c->sound = sound;
        // The handbrake and the selector both start opposite to what the row expects, so the new
        // controller's first frame has to set them.
        c->HandBreak = make("HandBreak", ui, !r.handbrake);
        // The controller is given the drive gear and not the selector, so it has to reach the
        // selector as that object's parent.
        GameObject* selector = make("gears", ui, !r.selector);
        c->gearDrive = make("gearDrive", selector);
        frame();
        EXPECT_EQ(c->HandBreak->activeSelf(), r.handbrake);
        EXPECT_EQ(selector->activeSelf(), r.selector);
        EXPECT_EQ(world.log().count("Show Applovin mRecBanner At Adsmanager"), 1u);
        // Removes this row's controller and its buttons before the next row builds its own.
        world.destroy(ui);
    }
}

// Hands the controller a second bus after the fixture's own. The references must move to the new
// bus's children, and a press must then drive the new adapter while the first bus's input stays at
// 0.
TEST_F(DrivingInputTest, SetDefaultControlsTakesTheBusAdapterAndLamps) {
    GameObject* other = make("other bus");
    GameObject* lamps = make("backlights", other);
    GameObject* signals = make("carsignals", other);
    auto* otherAdapter = other->addComponent<VehicleInputAdapter>();
    ctl->setDefaultControls(other);
    EXPECT_EQ(ctl->backlights.get(), lamps);
    EXPECT_EQ(ctl->carsignals.get(), signals);
    ctl->RaceButtonPressed();
    EXPECT_EQ(otherAdapter->forwardInput, 1);
    EXPECT_EQ(adapter->forwardInput, 0);
}

}  // namespace
}  // namespace sl::test
