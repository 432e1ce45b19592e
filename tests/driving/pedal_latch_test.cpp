// The mouse drives alone: a click on a pedal leaves it down while the mouse turns the wheel;
// fingers, keys and held presses work as they always did.

#include <string>

#include "LevelControllerFixture.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehiclePhysics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace sl::test {
namespace {

constexpr int kMouse = kMousePointer;
constexpr int kFinger = 1;

class PedalLatchTest : public LevelControllerFixture {
protected:
    PedalLatchTest() {
        prefs->setInt("transmission", 1);
        physics = bus->addComponent<VehiclePhysics>();
        if (auto* body = bus->getComponent<Rigidbody>()) {
            body->useGravity = false;
            body->setFrozen(true);
        }
        adapter->target = physics;
        GameObject* canvas = make("Pedals");
        canvas->addComponent<Canvas>();
        controls = make("controls", canvas);
        go = pedal("GO", {400, -200}, "RaceButton");
        reverse = pedal("REVERSE", {200, -200}, "ReverseButton");
        brake = pedal("BRAKE", {0, -200}, "BreakButton");
        ui = world.service<UiSystem>();
        frame();
    }
    GameObject* pedal(const char* name, Vec2 at, const std::string& op) {
        GameObject* o = make(name, controls);
        o->setLocalPosition({at.x, at.y, 0});
        o->addComponent<UiRect>(Vec2{100, 100});
        o->addComponent<Image>();
        auto* b = o->addComponent<Button>();
        b->onPress.add(ctl, op + "Pressed");
        b->onRelease.add(ctl, op + "Released");
        return o;
    }
    Vec2 centre(GameObject* o) const { return o->getComponent<UiRect>()->screenCenter(); }
    // Down, `frames` frames, up: one frame is a click, a second is a hold.
    void press(GameObject* o, int pointer, int held) {
        ui->injectPointerDown(pointer, centre(o));
        frames(held);
        ui->injectPointerUp(pointer, centre(o));
        frame();
    }
    void click(GameObject* o, int pointer = kMouse) { press(o, pointer, 1); }
    bool looksPressed(GameObject* o) const { return o->localScale().x < 0.99f; }

    VehiclePhysics* physics = nullptr;
    UiSystem* ui = nullptr;
    GameObject* controls = nullptr;
    GameObject* go = nullptr;
    GameObject* reverse = nullptr;
    GameObject* brake = nullptr;
};

TEST_F(PedalLatchTest, AMouseClickLatchesAPedalUntilTheNextClickOrAnotherPedal) {
    click(go);
    EXPECT_EQ(adapter->forwardInput, 1) << "clicked: stays down";
    EXPECT_TRUE(looksPressed(go));
    frames(120);
    EXPECT_EQ(adapter->forwardInput, 1) << "and keeps going while the mouse is elsewhere";
    click(go);
    EXPECT_EQ(adapter->forwardInput, 0) << "a second click lets go";
    EXPECT_FALSE(looksPressed(go));
    frames(3);
    EXPECT_EQ(adapter->forwardInput, 0) << "and that click latches nothing";

    click(go);
    click(reverse);
    EXPECT_EQ(adapter->forwardInput, 0) << "the reverse pedal lets GO go";
    EXPECT_EQ(adapter->reverseInput, 1) << "and is latched itself";
    EXPECT_FALSE(looksPressed(go));
    click(go);
    EXPECT_EQ(adapter->reverseInput, 0);
    EXPECT_EQ(adapter->forwardInput, 1);

    // A key on a latched pedal takes it over: held while the key is, then up.
    ctl->RaceButtonPressed();
    EXPECT_EQ(adapter->forwardInput, 1);
    ctl->RaceButtonReleased();
    EXPECT_EQ(adapter->forwardInput, 0);
    EXPECT_FALSE(looksPressed(go));
}

TEST_F(PedalLatchTest, HeldPressesFingersAndTheLevelNeverLatch) {
    const struct {
        const char* what;
        int pointer, frames;
    } rows[] = {
        {"the mouse held for a second", kMouse, 60},
        {"a finger's tap", kFinger, 1},
        {"a finger held", kFinger, 60},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        ui->injectPointerDown(r.pointer, centre(go));
        frames(r.frames);
        EXPECT_EQ(adapter->forwardInput, 1);
        ui->injectPointerUp(r.pointer, centre(go));
        frame();
        EXPECT_EQ(adapter->forwardInput, 0);
        EXPECT_FALSE(looksPressed(go));
    }
    // A finger on GO and the mouse on the brake together: two pointers, as before.
    ui->injectPointerDown(kFinger, centre(go));
    frame();
    press(brake, kMouse, 30);
    EXPECT_EQ(adapter->forwardInput, 1);
    EXPECT_EQ(adapter->handbrakeInput, 0);
    ui->injectPointerUp(kFinger, centre(go));
    frame();
    EXPECT_EQ(adapter->forwardInput, 0);

    // The level holding the bus at a stop lets a latched GO go, so it does not drive off after.
    click(go);
    ctl->BreakButtonPressed();
    ctl->BreakButtonReleased();
    EXPECT_EQ(adapter->forwardInput, 0);
}

TEST_F(PedalLatchTest, LatchedPedalsLetGoWhenTheControlsHideAndABrakeWhenTheBusStands) {
    click(go);
    controls->setActive(false);
    frame();
    EXPECT_EQ(adapter->forwardInput, 0) << "the controls were taken away";
    controls->setActive(true);
    frame();
    EXPECT_EQ(adapter->forwardInput, 0) << "and come back up";
    EXPECT_FALSE(looksPressed(go));

    // A full-screen ad takes every touch, and a latched pedal with them.
    bool adUp = false;
    ui->setFullScreenBlocker([&] { return adUp; });
    click(go);
    adUp = true;
    frame();
    EXPECT_EQ(adapter->forwardInput, 0) << "under the ad";
    adUp = false;
    ui->setFullScreenBlocker(nullptr);

    // Unfrozen and rolling (nothing under the wheels here), a clicked brake holds while the bus
    // moves and lets go once it stands.
    Rigidbody* body = bus->getComponent<Rigidbody>();
    body->setFrozen(false);
    body->setVelocity({0, 0, 4});
    frame();
    ASSERT_GT(physics->forwardSpeed(), 1);
    click(brake);
    frames(30);
    EXPECT_EQ(adapter->handbrakeInput, 1);
    EXPECT_TRUE(looksPressed(brake));
    body->setVelocity({0, 0, 0});
    frames(2);
    EXPECT_EQ(adapter->handbrakeInput, 0) << "a latched brake lets go once the bus stands";
    EXPECT_FALSE(looksPressed(brake));
}

}  // namespace
}  // namespace sl::test
