// Where interface rectangles land on screen and which element a touch reaches.

#include <gtest/gtest.h>

#include <functional>

#include "UiFixture.h"
#include "platform/ui/PointerEvents.h"

namespace sl {
namespace {

using HitTest = UiFixture;

// The scale is the smaller of width / 1280 and height / 720, so the whole reference area fits:
// 1000 x 1000 gives min(0.78125, 1.39) = 0.78125, and 2560 x 720 gives min(2, 1) = 1.
struct WindowCase {
    Vec2 screen;
    float scale;
    Vec2 centre;  // where the reference area's centre lands
};
const WindowCase kWindows[] = {
    {{1280, 720}, 1.0f, {640, 360}},
    {{1920, 1080}, 1.5f, {960, 540}},
    {{1000, 1000}, 0.78125f, {500, 500}},  // bars above and below
    {{2560, 720}, 1.0f, {1280, 360}},      // bars left and right
};

TEST_F(HitTest, ReferenceAreaIsScaledUniformlyAndCentred) {
    GameObject* b = &button("Play", {300, -200}, {100, 50})->gameObject();
    // Offsets run bottom-left, top-left, top-right, bottom-right with y upwards, the order
    // worldCorners() returns. At 1920 x 1080 the first corner lands on 960 + 250 * 1.5 = 1335 and
    // 540 - 225 * 1.5 = 202.5.
    const Vec2 cornerOffsets[4] = {{-50, -25}, {-50, 25}, {50, 25}, {50, -25}};
    for (const auto& w : kWindows) {
        SCOPED_TRACE(testing::Message() << w.screen.x << "x" << w.screen.y);
        ui.setScreenSize(w.screen);
        auto corners = b->getComponent<UiRect>()->worldCorners();
        for (int i = 0; i < 4; ++i) {
            Vec2 expect = w.centre + (Vec2{300, -200} + cornerOffsets[i]) * w.scale;
            EXPECT_NEAR(corners[size_t(i)].x, expect.x, 1e-3) << "corner " << i;
            EXPECT_NEAR(corners[size_t(i)].y, expect.y, 1e-3) << "corner " << i;
            EXPECT_EQ(corners[size_t(i)].z, 0);
        }
        Vec2 c = centreOf(b);
        EXPECT_NEAR(c.x, w.centre.x + 300 * w.scale, 1e-3);
        EXPECT_NEAR(c.y, w.centre.y - 200 * w.scale, 1e-3);
    }
}

// Anchored rectangles on screens of every shape: a corner item keeps its distance from the real
// screen's corner (less the safe area), a stretched background fills the screen, a child of a
// stretched layer keeps to the layer's edges, and one kept to the centre stays where the fitted
// reference area puts it.
TEST_F(HitTest, AnchorsKeepRectanglesToTheScreensEdges) {
    struct Case {
        const char* what;
        Anchor x, y;
        Vec2 pos, size;
        bool inLayer;  // under a full-screen layer stretched both ways
        // Expected box: each edge as a fraction of the screen plus reference pixels times the scale.
        float fl, pl, fb, pb, fr, pr, ft, pt;
        bool safe;  // edge-anchored sides are taken in by the safe insets
    };
    const Case cases[] = {
        {"top-left pause", Anchor::Low, Anchor::High, {-580, 310}, {96, 88}, false, 0, 12, 1, -94, 0, 108, 1, -6, true},
        {"bottom-right pedal",
         Anchor::High,
         Anchor::Low,
         {574, -128},
         {96, 200},
         true,
         1,
         -114,
         0,
         132,
         1,
         -18,
         0,
         332,
         true},
        {"stretched background",
         Anchor::Stretch,
         Anchor::Stretch,
         {0, 0},
         {1280, 720},
         false,
         0,
         0,
         0,
         0,
         1,
         0,
         1,
         0,
         false},
        {"top-middle readout",
         Anchor::Centre,
         Anchor::High,
         {0, 312},
         {560, 44},
         false,
         0.5f,
         -280,
         1,
         -70,
         0.5f,
         280,
         1,
         -26,
         true},
        {"centred dialog",
         Anchor::Centre,
         Anchor::Centre,
         {310, 0},
         {500, 400},
         false,
         0.5f,
         60,
         0.5f,
         -200,
         0.5f,
         560,
         0.5f,
         200,
         false},
    };
    GameObject* layer = element("Layer", {0, 0}, {1280, 720});
    layer->getComponent<UiRect>()->setAnchors(Anchor::Stretch, Anchor::Stretch);
    const UiSystem::SafeInsets notch{30, 20, 10, 0};
    for (Vec2 screen : {Vec2{1280, 720}, Vec2{1024, 768}, Vec2{1008, 432}, Vec2{640, 360}})
        for (bool withNotch : {false, true}) {
            ui.setScreenSize(screen);
            ui.setSafeInsets(withNotch ? notch : UiSystem::SafeInsets{});
            const float s = Canvas::scaleFactor(screen);
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message()
                             << c.what << " at " << screen.x << "x" << screen.y << (withNotch ? " with a notch" : ""));
                GameObject* o = element(c.what, c.pos, c.size, c.inLayer ? layer : nullptr);
                o->getComponent<UiRect>()->setAnchors(c.x, c.y);
                const auto corners = o->getComponent<UiRect>()->worldCorners();
                const bool inset = withNotch && c.safe;
                const float dx = !inset ? 0 : c.x == Anchor::Low ? notch.left : c.x == Anchor::High ? -notch.right : 0;
                const float dy = !inset ? 0 : c.y == Anchor::Low ? notch.bottom : c.y == Anchor::High ? -notch.top : 0;
                EXPECT_NEAR(corners[0].x, c.fl * screen.x + c.pl * s + dx, 1e-2f);
                EXPECT_NEAR(corners[0].y, c.fb * screen.y + c.pb * s + dy, 1e-2f);
                EXPECT_NEAR(corners[2].x, c.fr * screen.x + c.pr * s + dx, 1e-2f);
                EXPECT_NEAR(corners[2].y, c.ft * screen.y + c.pt * s + dy, 1e-2f);
                // A touch lands where the rectangle is drawn.
                EXPECT_EQ(ui.hitTest((Vec2{corners[0].x, corners[0].y} + Vec2{corners[2].x, corners[2].y}) * 0.5f), o);
                o->setActive(false);
            }
        }
}

TEST_F(HitTest, NewAnchorsAndSafeAreaMoveKeptCorners) {
    GameObject* o = element("Cash", {480, 300}, {280, 64});
    UiRect* r = o->getComponent<UiRect>();
    ui.setScreenSize({1008, 432});
    const float centred = r->worldCorners()[2].x;
    r->setAnchors(Anchor::High, Anchor::High);
    const float right = r->worldCorners()[2].x;
    EXPECT_NEAR(right, 1008 - 20 * Canvas::scaleFactor({1008, 432}), 1e-2f);
    EXPECT_GT(right, centred + 100);
    ui.setSafeInsets({0, 44, 0, 0});
    EXPECT_NEAR(r->worldCorners()[2].x, right - 44, 1e-2f);
}

TEST_F(HitTest, ClickReachesButtonOnItsCornersButNotTwoPixelsOutside) {
    GameObject* b = &button("Play", {300, -200}, {100, 50})->gameObject();
    // Same corner order as worldCorners(), so outward[i] points diagonally away from corner i.
    const Vec2 outward[4] = {{-2, -2}, {-2, 2}, {2, 2}, {2, -2}};
    for (const auto& w : kWindows) {
        SCOPED_TRACE(testing::Message() << w.screen.x << "x" << w.screen.y);
        ui.setScreenSize(w.screen);
        click(centreOf(b));
        EXPECT_EQ(takeCalls(), (std::vector<std::string>{"press Play", "release Play", "click Play"}));
        auto corners = b->getComponent<UiRect>()->worldCorners();
        for (int i = 0; i < 4; ++i) {
            Vec2 corner = UiRect::worldToScreenPoint(corners[size_t(i)]);
            click(corner);
            // A full click leaves three calls (press, release, click), so a point right on the
            // corner counts as inside.
            EXPECT_EQ(takeCalls().size(), 3u) << "on corner " << i;
            click(corner + outward[i]);
            EXPECT_TRUE(takeCalls().empty()) << "outside corner " << i;
        }
    }
}

TEST_F(HitTest, LocalScaleAndZRotationShapeTheRectangle) {
    // A 200 x 50 bar turned a quarter turn counter-clockwise, inside a group at half size.
    GameObject* group = world.createObject("Group", canvas);
    group->setLocalPosition({100, 0, 0});
    group->setLocalScale({0.5f, 0.5f, 1});
    GameObject* bar = &button("Bar", {0, 0}, {200, 50}, group)->gameObject();
    bar->setLocalEulerAngles({0, 0, 90});

    auto corners = bar->getComponent<UiRect>()->worldCorners();
    // Bottom-left (-100, -25) turns to (25, -100), then halves around the group's centre.
    EXPECT_NEAR(corners[0].x, 640 + 100 + 12.5f, 1e-3);
    EXPECT_NEAR(corners[0].y, 360 - 50, 1e-3);

    const Vec2 c = centreOf(bar);
    EXPECT_NEAR(c.x, 740, 1e-3);
    // On screen the turned, halved bar is 25 wide and 100 high around c. Offsets (0, 45) and (40,
    // 0) tell it from an unturned 100 x 25 bar, for which those two results would swap.
    const struct {
        Vec2 offset;
        bool inside;
    } cases[] = {
        {{0, 45}, true}, {{0, -45}, true}, {{0, 55}, false}, {{40, 0}, false}, {{10, 0}, true},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(bar->getComponent<UiRect>()->containsScreenPoint(c + k.offset), k.inside)
            << k.offset.x << "," << k.offset.y;
    }

    // The press effect shrinks the hit area with the button.
    bar->setLocalEulerAngles({0, 0, 0});
    // The width is now 200 * 0.5 * 0.8 = 80, so the edge lies 40 from the centre, between the two
    // points tested. Scaling leaves the centre in place, which keeps c valid.
    bar->setLocalScale({0.8f, 0.8f, 1});
    EXPECT_TRUE(bar->getComponent<UiRect>()->containsScreenPoint(c + Vec2{39, 0}));
    EXPECT_FALSE(bar->getComponent<UiRect>()->containsScreenPoint(c + Vec2{41, 0}));
}

// A rectangle keeps its screen corners between presses once the world's move epoch has closed
// (the physics step closes it every step); whatever moves it, its parents, its size or the
// screen must still be seen by the next press.
TEST_F(HitTest, KeptCornersFollowEveryChange) {
    GameObject* panel = world.createObject("Panel", canvas);
    GameObject* b = &button("Go", {0, 0}, {100, 50}, panel)->gameObject();
    UiRect* rect = b->getComponent<UiRect>();
    auto settle = [&] {
        world.closeTransformEpoch();
        (void)rect->containsScreenPoint({0, 0});  // worked out now, and kept
    };
    const struct {
        const char* change;
        std::function<void()> apply;
        Vec2 inside, outside;  // screen points after the change
    } cases[] = {
        {"parent moved",
         [&] {
             panel->setLocalPosition({300, 0, 0});
         },
         {940, 360},
         {640, 360}},
        {"itself moved",
         [&] {
             b->setLocalPosition({0, 100, 0});
         },
         {640, 460},
         {640, 360}},
        {"resized",
         [&] {
             rect->setSize({400, 50});
         },
         {820, 360},
         {640, 400}},
        {"parent scaled",
         [&] {
             panel->setLocalScale({3, 3, 1});
         },
         {780, 360},
         {640, 440}},
        {"screen resized",
         [&] {
             ui.setScreenSize({2560, 1440});
         },
         {1280, 720},
         {640, 360}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.change);
        panel->setLocalPosition({0, 0, 0});
        panel->setLocalScale({1, 1, 1});
        b->setLocalPosition({0, 0, 0});
        rect->setSize({100, 50});
        ui.setScreenSize({1280, 720});
        settle();
        click({640, 360});
        EXPECT_EQ(takeCalls().size(), 3u) << "before the change";
        settle();
        k.apply();
        click(k.inside);
        EXPECT_EQ(takeCalls().size(), 3u) << "inside after the change";
        click(k.outside);
        EXPECT_TRUE(takeCalls().empty()) << "outside after the change";
        // Moved again within the same epoch, after the corners were worked out in it.
        b->setLocalPosition({-1000, 0, 0});
        EXPECT_FALSE(rect->containsScreenPoint(k.inside)) << "moved within the epoch";
    }
}

TEST_F(HitTest, TopmostIsDrawnLast) {
    GameObject* under = &button("Under", {0, 0}, {200, 200})->gameObject();
    GameObject* over = &button("Over", {0, 0}, {100, 100})->gameObject();
    EXPECT_EQ(ui.hitTest({640, 360}), over);
    // 80 right of the centre is past Over's half width of 50 but within Under's 100.
    EXPECT_EQ(ui.hitTest({640 + 80, 360}), under);

    // A child is drawn after its parent.
    GameObject* child = &button("Child", {0, 0}, {50, 50}, under)->gameObject();
    // Child is drawn with its parent's branch, and Over is a later sibling of Under, so Over still
    // wins until it moves to index 0.
    EXPECT_EQ(ui.hitTest({640, 360}), over);
    over->setSiblingIndex(0);
    EXPECT_EQ(ui.hitTest({640, 360}), child);

    // A canvas with a higher sort order is drawn over one earlier in the hierarchy.
    GameObject* front = world.createObject("Front");
    // Sort order is weighed before hierarchy: at -1 this later canvas lies beneath the first one,
    // at 1 its popup covers it.
    front->addComponent<Canvas>()->sortOrder = -1;
    GameObject* popup = &button("Popup", {0, 0}, {300, 300}, front)->gameObject();
    EXPECT_EQ(ui.hitTest({640, 360}), child);
    front->getComponent<Canvas>()->sortOrder = 1;
    EXPECT_EQ(ui.hitTest({640, 360}), popup);
}

TEST_F(HitTest, WhatCoversAButton) {
    const struct {
        const char* name;
        bool raycastTarget;
        bool active;
        bool blocks;
    } cases[] = {
        {"raycast panel", true, true, true},
        {"decoration", false, true, false},
        {"hidden panel", true, false, false},
    };
    GameObject* b = &button("Btn", {0, 0}, {100, 100})->gameObject();
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Created after the button under the same canvas, so it is drawn above it and, at 400 x
        // 400, spans it whole.
        GameObject* panel = element("Panel", {0, 0}, {400, 400});
        panel->getComponent<Image>()->raycastTarget = k.raycastTarget;
        panel->setActive(k.active);
        click({640, 360});
        EXPECT_EQ(takeCalls().empty(), k.blocks);
        PressCheck check = ui.checkPress(b);
        EXPECT_EQ(check.ok, !k.blocks);
        if (k.blocks) {
            EXPECT_EQ(check.reason, "is covered by /Canvas/Panel");
        }
        // A raycast panel left over from the first round would block the button in the later ones.
        world.destroy(panel);
        frame();
    }
}

TEST_F(HitTest, AnIconOnAButtonPressesTheButton) {
    Button* b = button("Horn", {0, 0}, {100, 100});
    GameObject* icon = element("Icon", {0, 0}, {60, 60}, &b->gameObject());
    EXPECT_EQ(ui.hitTest({640, 360}), icon);
    // The icon's own image is what gets hit; receiverFor() then goes up to the button that takes
    // the touch, so checkPress() accepts either object.
    EXPECT_EQ(UiSystem::receiverFor(icon), &b->gameObject());
    click({640, 360});
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"press Horn", "release Horn", "click Horn"}));
    EXPECT_TRUE(ui.checkPress(icon).ok);
    EXPECT_TRUE(ui.checkPress(&b->gameObject()).ok);
}

// The inactive state and the ad are undone before the next check, so each reason shows by itself.
TEST_F(HitTest, PressCheckReasons) {
    GameObject* b = &button("Btn", {0, 0}, {100, 100})->gameObject();
    EXPECT_TRUE(ui.checkPress(b).ok);

    b->setActive(false);
    EXPECT_EQ(ui.checkPress(b).reason, "is inactive");
    b->setActive(true);

    bool adOnScreen = true;
    ui.setFullScreenBlocker([&] { return adOnScreen; });
    EXPECT_EQ(ui.checkPress(b).reason, "is covered by a full-screen ad");
    adOnScreen = false;

    // Has a rectangle but neither an image nor a button, so there is nothing to receive a press.
    GameObject* label = world.createObject("Label", canvas);
    label->addComponent<UiRect>(Vec2{10, 10})->setPosition({500, 0});
    EXPECT_EQ(ui.checkPress(label).reason, "does not take touches");

    // The centre moves to 640 + 2000 = 2640, so even the left edge at 2590 is beyond the 1280 wide
    // screen.
    b->getComponent<UiRect>()->setPosition({2000, 0});
    EXPECT_EQ(ui.checkPress(b).reason, "is off screen");
}

}  // namespace
}  // namespace sl
