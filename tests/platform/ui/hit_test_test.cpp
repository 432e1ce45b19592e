// Where interface rectangles land on screen and which element a touch reaches.

#include <gtest/gtest.h>

#include <functional>

#include "UiFixture.h"
#include "platform/ui/PointerEvents.h"

namespace sl {
namespace {

using HitTest = UiFixture;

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

TEST_F(HitTest, ClickReachesButtonOnItsCornersButNotTwoPixelsOutside) {
    GameObject* b = &button("Play", {300, -200}, {100, 50})->gameObject();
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
    EXPECT_EQ(ui.hitTest({640 + 80, 360}), under);

    // A child is drawn after its parent.
    GameObject* child = &button("Child", {0, 0}, {50, 50}, under)->gameObject();
    EXPECT_EQ(ui.hitTest({640, 360}), over);
    over->setSiblingIndex(0);
    EXPECT_EQ(ui.hitTest({640, 360}), child);

    // A canvas with a higher sort order is drawn over one earlier in the hierarchy.
    GameObject* front = world.createObject("Front");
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
        world.destroy(panel);
        frame();
    }
}

TEST_F(HitTest, AnIconOnAButtonPressesTheButton) {
    Button* b = button("Horn", {0, 0}, {100, 100});
    GameObject* icon = element("Icon", {0, 0}, {60, 60}, &b->gameObject());
    EXPECT_EQ(ui.hitTest({640, 360}), icon);
    EXPECT_EQ(UiSystem::receiverFor(icon), &b->gameObject());
    click({640, 360});
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"press Horn", "release Horn", "click Horn"}));
    EXPECT_TRUE(ui.checkPress(icon).ok);
    EXPECT_TRUE(ui.checkPress(&b->gameObject()).ok);
}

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

    GameObject* label = world.createObject("Label", canvas);
    label->addComponent<UiRect>(Vec2{10, 10})->setPosition({500, 0});
    EXPECT_EQ(ui.checkPress(label).reason, "does not take touches");

    b->getComponent<UiRect>()->setPosition({2000, 0});
    EXPECT_EQ(ui.checkPress(b).reason, "is off screen");
}

}  // namespace
}  // namespace sl
