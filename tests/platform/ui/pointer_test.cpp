// How presses, drags, releases and clicks reach interface elements.

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/PointerEvents.h"

namespace sl {
namespace {

using Strings = std::vector<std::string>;

class Pointer : public UiFixture {
protected:
    // An element that records its pointer entries' data as "down x,y" etc.
    PointerEvents* tracked(const std::string& name, Vec2 pos, Vec2 size) {
        auto* pe = element(name, pos, size)->addComponent<PointerEvents>();
        // Indexed by the event type's numeric value, so the order has to match Down, Drag, Up
        // counting from 0.
        const char* names[] = {"down", "drag", "up"};
        for (auto type : {PointerEventType::Down, PointerEventType::Drag, PointerEventType::Up}) {
            // The handler outlives this call, so it copies name and keeps label as a pointer to a
            // string literal, not a reference into the local array.
            pe->add(type, [this, name, label = names[int(type)]](const PointerData& d) {
                seen.push_back(name + " " + label + " " + formatNumber(d.position.x) + "," +
                               formatNumber(d.position.y) + " d" + formatNumber(d.delta.x) + "," +
                               formatNumber(d.delta.y) + " #" + std::to_string(d.pointerId));
            });
        }
        return pe;
    }
    Strings seen;
};

TEST_F(Pointer, PressReleaseClickInOrderWithTheButtonAsSender) {
    button("Horn", {0, 0}, {100, 100});
    down({640, 360});
    EXPECT_EQ(takeCalls(), Strings{"press Horn"});
    frame();
    EXPECT_TRUE(takeCalls().empty());
    // 10 pixels off the press point but still within the button, which reaches 50 from its centre,
    // so the click counts.
    up({650, 370});
    EXPECT_EQ(takeCalls(), (Strings{"release Horn", "click Horn"}));
}

TEST_F(Pointer, ClickNeedsTheReleaseOverTheSameButton) {
    button("A", {-200, 0}, {100, 100});
    button("B", {200, 0}, {100, 100});
    // A is centred on 640 - 200 = 440 and B on 840. The release goes to A, which got the press, in
    // both cases; the click depends on where the finger lifts.
    down({440, 360});
    up({840, 360});  // over B
    EXPECT_EQ(takeCalls(), (Strings{"press A", "release A"}));
    down({440, 360});
    up({640, 360});  // over nothing
    EXPECT_EQ(takeCalls(), (Strings{"press A", "release A"}));
}

TEST_F(Pointer, BindingsPassTheirBoundArgument) {
    Button* b = button("Level3", {0, 0}, {100, 100});
    b->onClick.clear();
    b->onClick.add(rec, "Level", 3);
    b->onClick.add(rec, "Speed", 2.5f);
    b->onClick.add(rec, "Named", std::string("night"));
    b->onClick.add(rec, "Ping");
    click({640, 360});
    EXPECT_EQ(takeCalls(), (Strings{"press Level3", "release Level3", "level 3", "speed 2.5", "named night", "ping"}));
}

TEST_F(Pointer, NonInteractableButtonIgnoresTouchesButStillCoversWhatIsBelow) {
    button("Below", {0, 0}, {200, 200});
    // Created later, so it is on top and takes the hit without passing it down to Below.
    button("Locked", {0, 0}, {100, 100})->interactable = false;
    click({640, 360});
    EXPECT_TRUE(takeCalls().empty());
}

TEST_F(Pointer, DragAndUpGoToTheElementThatGotTheDown) {
    tracked("Wheel", {0, 0}, {100, 100});
    tracked("Other", {300, 0}, {100, 100});
    down({640, 360});
    move({660, 360});
    move({660, 360});  // no movement, no drag
    move({940, 380});  // over Other now
    up({950, 380});
    // Deltas count from the pointer's last position, not from the press: 940 - 660 = 280, then 950
    // - 940 = 10.
    EXPECT_EQ(seen, (Strings{"Wheel down 640,360 d0,0 #0", "Wheel drag 660,360 d20,0 #0",
                             "Wheel drag 940,380 d280,20 #0", "Wheel up 950,380 d10,0 #0"}));
}

TEST_F(Pointer, TwoPointersAtOnce) {
    // The pedal is held with one finger while the other turns the wheel.
    button("Pedal", {400, -200}, {100, 150});
    tracked("Wheel", {-400, -150}, {200, 200});
    const Vec2 pedal{1040, 160}, wheel{240, 210};
    // Both presses are queued before one frame, so they are handled together; down() would run a
    // frame between them.
    ui.injectPointerDown(0, pedal);
    ui.injectPointerDown(1, wheel);
    frame();
    move(wheel + Vec2{30, 10}, 1);
    // Lifting pointer 0 must leave pointer 1's hold and last position alone: its next delta is 290
    // - 270 = 20 and 210 - 220 = -10.
    up(pedal, 0);
    move(wheel + Vec2{50, 0}, 1);
    up(wheel + Vec2{50, 0}, 1);
    EXPECT_EQ(takeCalls(), (Strings{"press Pedal", "release Pedal", "click Pedal"}));
    EXPECT_EQ(seen, (Strings{"Wheel down 240,210 d0,0 #1", "Wheel drag 270,220 d30,10 #1",
                             "Wheel drag 290,210 d20,-10 #1", "Wheel up 290,210 d0,0 #1"}));
}

TEST_F(Pointer, AnElementHiddenWhileHeldGetsNoRelease) {
    Button* b = button("Door", {0, 0}, {100, 100});
    down({640, 360});
    b->gameObject().setActive(false);
    up({640, 360});
    EXPECT_EQ(takeCalls(), Strings{"press Door"});
    // The lost press must not leave the button stuck: once shown again, a fresh click gives the
    // full sequence.
    b->gameObject().setActive(true);
    click({640, 360});
    EXPECT_EQ(takeCalls(), (Strings{"press Door", "release Door", "click Door"}));
}

TEST_F(Pointer, EntriesAppendedAtRunTime) {
    // As a widget does on its first frame: find or add the dispatcher, then append entries.
    GameObject* img = element("Wheel", {0, 0}, {100, 100});
    auto* pe = img->addComponent<PointerEvents>();
    pe->add(PointerEventType::Down, [&](const PointerData&) {
        seen.push_back("down");
        // Appended during a delivery: takes part from the next event on.
        pe->add(PointerEventType::Down, [&](const PointerData&) { seen.push_back("late down"); });
    });
    // An entry without a handler still works through its bindings, here with the element as
    // sender.
    pe->add(PointerEventType::Up).bindings.addSender(rec, "Released");
    click({640, 360});
    click({640, 360});
    // The first click appends the late entry; the second runs it once and appends another that is
    // not reached before the test ends.
    EXPECT_EQ(seen, (Strings{"down", "down", "late down"}));
    EXPECT_EQ(takeCalls(), (Strings{"release Wheel", "release Wheel"}));
}

TEST_F(Pointer, FullScreenBlockerSwallowsTouches) {
    button("Pedal", {0, 0}, {100, 100});
    bool adOnScreen = false;
    ui.setFullScreenBlocker([&] { return adOnScreen; });

    down({640, 360});
    adOnScreen = true;
    // No input is injected here: the blocker alone, asked during the frame, ends the hold.
    frame();
    // The ad took the screen: the held press ends, without a click.
    EXPECT_EQ(takeCalls(), (Strings{"press Pedal", "release Pedal"}));
    // The press has already ended, so this late lift must not bring a second release.
    up({640, 360});
    click({640, 360});
    EXPECT_TRUE(takeCalls().empty());

    adOnScreen = false;
    click({640, 360});
    EXPECT_EQ(takeCalls(), (Strings{"press Pedal", "release Pedal", "click Pedal"}));
}

}  // namespace
}  // namespace sl
