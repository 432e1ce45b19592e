// What the interface draws is where it takes touches, at every window shape; fills, turns and
// labels come out as the widgets say.

#include <cmath>

#include "RenderFixture.h"
#include "platform/ui/Minimap.h"
#include "platform/ui/Text.h"

namespace sl {
namespace {

using InterfaceDrawing = RenderFixture;
constexpr Color kButton{1, 0, 1, 1};

struct WindowCase {
    int width, height;
};
// The shapes run from 16:9 through a narrower and a wider window to a square one, so a mismatch
// between the drawing's layout and the touches' shows up in at least one proportion.
const WindowCase kWindows[] = {{1280, 720}, {1000, 700}, {1600, 720}, {800, 800}};

// Pixel i covers the span from i to i + 1, so a touch meant for it goes to its middle and not to
// the border it shares with its neighbour.
Vec2 pixelCentre(int x, int y) { return {float(x) + 0.5f, float(y) + 0.5f}; }

TEST_F(InterfaceDrawing, ClickAtDrawnCentreReachesButtonAndTwoPixelsOutsideItsCornersDoesNot) {
    for (const WindowCase& wc : kWindows) {
        SCOPED_TRACE(testing::Message() << wc.width << "x" << wc.height);
        OffscreenFrame f;
        SL_NEED_GL(f, wc.width, wc.height);
        GameObject* b = &button("Door", {310, -180}, {140, 70}, "BusDoor")->gameObject();
        const auto px = f.render(world);
        // The position is measured from the picture and not worked out from the layout, so the
        // clicks below test the drawing against the hit test with no third calculation in between.
        const PixelBox box = boxOfColor(px, f.width, f.height, kButton);
        ASSERT_FALSE(box.empty()) << "the button is not drawn";

        // The box's last column and row belong to it, hence the + 1: columns 100 to 239 have their
        // centre at 170, not 169.5.
        const Vec2 centre{(float(box.x0) + float(box.x1) + 1) * 0.5f, (float(box.y0) + float(box.y1) + 1) * 0.5f};
        // Press and release each get a frame of their own, so the interface sees both steps of the
        // click.
        ui->injectPointerDown(0, centre);
        frame();
        ui->injectPointerUp(0, centre);
        frame();
        EXPECT_EQ(takeCalls(), std::vector<std::string>{"BusDoor"}) << "at the drawn centre";

        // The four corners go round from the lower left by way of the upper left, and the offsets
        // below are in the same order, so each one points diagonally away from its own corner.
        const int cx[4] = {box.x0, box.x0, box.x1, box.x1};
        const int cy[4] = {box.y0, box.y1, box.y1, box.y0};
        const int ox[4] = {-2, -2, 2, 2};
        const int oy[4] = {-2, 2, 2, -2};
        for (int i = 0; i < 4; ++i) {
            const Vec2 corner = pixelCentre(cx[i], cy[i]);
            ui->injectPointerDown(0, corner);
            frame();
            ui->injectPointerUp(0, corner);
            frame();
            // Exactly one call is expected each time, so takeCalls has to empty the record as it
            // hands it over; the check outside the corner relies on that too.
            EXPECT_EQ(takeCalls().size(), 1u) << "on drawn corner " << i;
            const Vec2 outside = pixelCentre(cx[i] + ox[i], cy[i] + oy[i]);
            ui->injectPointerDown(0, outside);
            frame();
            ui->injectPointerUp(0, outside);
            frame();
            EXPECT_TRUE(takeCalls().empty()) << "2 px outside drawn corner " << i;
        }
        // The button goes before the next window is tried, so each pass finds and clicks just one,
        // freshly made for that size.
        world.destroy(b);
        frame();
    }
}

TEST_F(InterfaceDrawing, TurnedAndScaledButtonIsHitWhereItIsDrawn) {
    OffscreenFrame f;
    SL_NEED_GL(f, 1000, 700);
    GameObject* holder = world.createObject("Holder", canvas);
    holder->addComponent<UiRect>(Vec2{10, 10});
    holder->setLocalPosition({-200, 50, 0});
    holder->setLocalScale({1.5f, 1.5f, 1});
    holder->setLocalEulerAngles({0, 0, 30});
    GameObject* b = &button("Wheel", {0, 0}, {160, 40}, "BusDoor")->gameObject();
    // The button has to take on the holder's turn and scale. If it stayed upright it would fill
    // its bounding box, and the last check of this test would fail.
    b->setParent(holder, false);
    const auto px = f.render(world);
    const PixelBox box = boxOfColor(px, f.width, f.height, kButton);
    ASSERT_FALSE(box.empty());
    // Every drawn pixel takes the touch; the bounding box's corners, empty for a turned bar, do not.
    size_t checked = 0, hits = 0;
    // Every third pixel each way is enough for a bar this size and keeps the number of hit tests
    // down to about a ninth.
    for (int y = box.y0; y <= box.y1; y += 3)
        for (int x = box.x0; x <= box.x1; x += 3) {
            const bool drawn = near(pixelAt(px, f.width, x, y), kButton, 8);
            const bool hit = ui->hitTest(pixelCentre(x, y)) == b;
            if (drawn) {
                ++checked;
                hits += hit;
            } else if (hit) {
                // Anti-aliasing aside, what is not drawn is not hit: allow the rim of one pixel.
                bool rim = false;
                // A hit on an undrawn pixel is accepted when one of the pixels around it is drawn,
                // since blended edge pixels miss the button's colour by more than the tolerance of
                // 8.
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        rim = rim || near(pixelAt(px, f.width, x + dx, y + dy), kButton, 8);
                EXPECT_TRUE(rim) << "hit but not drawn at " << x << "," << y;
            }
        }
    // Without a minimum, the equality below would also hold if no pixel had been found drawn at
    // all.
    EXPECT_GT(checked, 100u);
    EXPECT_EQ(hits, checked);
    EXPECT_NE(ui->hitTest(pixelCentre(box.x0, box.y1)), b) << "the turned bar leaves its box's corner empty";
}

// Points are fractions of the rectangle from its lower left corner, one well inside the filled
// part and one well inside the empty part.
struct FillCase {
    FillMethod method;
    float amount;
    Vec2 drawnAt;  // fractions of the rectangle
    Vec2 emptyAt;
    float fraction;  // of the rectangle's pixels drawn
};
// The points also fix the direction: horizontal fills from the left, vertical from the bottom, and
// radial runs clockwise from the top, so half a turn is the right half and a quarter is the upper
// right.
const FillCase kFills[] = {
    {FillMethod::Horizontal, 0.25f, {0.1f, 0.5f}, {0.4f, 0.5f}, 0.25f},
    {FillMethod::Vertical, 0.5f, {0.5f, 0.3f}, {0.5f, 0.7f}, 0.5f},
    {FillMethod::Radial, 0.5f, {0.8f, 0.5f}, {0.2f, 0.5f}, 0.5f},
    {FillMethod::Radial, 0.25f, {0.7f, 0.8f}, {0.7f, 0.2f}, 0.25f},
};

TEST_F(InterfaceDrawing, FillAmountDrawsThatPartOfTheImage) {
    OffscreenFrame f;
    SL_NEED_GL(f, 1280, 720);
    GameObject* bar = element("Bar", {0, 0}, {400, 200}, {0, 1, 0, 1});
    auto* img = bar->getComponent<Image>();
    for (const FillCase& fc : kFills) {
        SCOPED_TRACE(testing::Message() << int(fc.method) << " " << fc.amount);
        // The same image is used throughout, so each case sets both method and amount and inherits
        // nothing from the one before.
        img->fillMethod = fc.method;
        img->setFillAmount(fc.amount);
        const auto px = f.render(world);
        // The 400 by 200 bar is centred at (640, 360), so its lower left corner is (440, 260); the
        // fraction (0.1, 0.5) becomes pixel (480, 360).
        auto at = [&](Vec2 frac) { return pixelAt(px, f.width, int(440 + frac.x * 400), int(260 + frac.y * 200)); };
        EXPECT_TRUE(near(at(fc.drawnAt), {0, 1, 0, 1})) << "should be filled";
        EXPECT_FALSE(near(at(fc.emptyAt), {0, 1, 0, 1})) << "should be empty";
        const PixelBox box = boxOfColor(px, f.width, f.height, {0, 1, 0, 1});
        // The count catches what two points cannot, such as a fill that stops too early. A quarter
        // of 80000 pixels is 20000, give or take 1600.
        EXPECT_NEAR(double(box.count) / (400.0 * 200.0), fc.fraction, 0.02);
    }
}

TEST_F(InterfaceDrawing, LabelIsDrawnInsideItsRectangleInItsColour) {
    OffscreenFrame f;
    SL_NEED_GL(f, 1280, 720);
    GameObject* o = world.createObject("Label", canvas);
    o->addComponent<UiRect>(Vec2{600, 100})->setPosition({0, 100});
    auto* t = o->addComponent<Text>("Stop ahead");
    t->color = {1, 1, 0, 1};
    t->fontSize = 60;
    const auto px = f.render(world);
    const PixelBox box = boxOfColor(px, f.width, f.height, {1, 1, 0, 1});
    if (box.empty()) GTEST_SKIP() << "no font on this machine";
    // Centred in the box from (340, 410) to (940, 510).
    EXPECT_GE(box.x0, 340);
    EXPECT_LE(box.x1, 940);
    EXPECT_GE(box.y0, 410);
    EXPECT_LE(box.y1, 510);
    EXPECT_NEAR((box.x0 + box.x1) * 0.5, 640, 20);
    EXPECT_GT(box.x1 - box.x0, 200) << "ten letters at 60 px are wider than that";
    EXPECT_NEAR(box.y1 - box.y0, 45, 12) << "cap height to descender of a 60 px line";
}

// Shapes are grouped into few draws, but never at the cost of the order of those that overlap:
// an opaque panel over a see-through one over another opaque one stays on top.
TEST_F(InterfaceDrawing, LaterCanvasesAndChildrenDrawOnTop) {
    OffscreenFrame f;
    SL_NEED_GL(f, 1280, 720);
    element("Back", {0, 0}, {300, 300}, {1, 0, 0, 1});
    element("Veil", {0, 0}, {200, 200}, {0, 1, 0, 0.5f});
    GameObject* over = world.createObject("Overlay");
    // The higher sort order puts this canvas and its children above the fixture's canvas.
    over->addComponent<Canvas>()->sortOrder = 5;
    element("Front", {0, 0}, {100, 100}, {0, 0, 1, 1}, over);
    element("Aside", {400, 0}, {100, 100}, {0, 0, 1, 1}, over);
    const auto px = f.render(world);
    // Along this row Back spans 490 to 790, Veil 540 to 740 and Front 590 to 690. So 640 shows
    // Front, 520 shows Back alone, and 570 shows Veil at half strength over red.
    EXPECT_TRUE(near(pixelAt(px, f.width, 640, 360), {0, 0, 1, 1}));
    EXPECT_TRUE(near(pixelAt(px, f.width, 1040, 360), {0, 0, 1, 1}));
    EXPECT_TRUE(near(pixelAt(px, f.width, 520, 360), {1, 0, 0, 1}));
    EXPECT_TRUE(near(pixelAt(px, f.width, 570, 360), {0.5f, 0.5f, 0, 1}));
    // Back, Veil and Front overlap and alternate between opaque and see-through, so they need a
    // draw each.
    EXPECT_EQ(f.renderer->stats().interfaceDraws, 3u) << "the panel aside joins the front one's draw";
    // The hit test has to agree with the painting order: the topmost of the three stacked images
    // takes the touch.
    EXPECT_EQ(ui->hitTest({640, 360})->name(), "Front");
}

// The 3D view is not shaded under what the interface paints opaquely over it: plain opaque
// images standing square (a pixel in from their edges) and minimap insets, nothing else.
TEST_F(InterfaceDrawing, OpaquePlainPanelsHideTheSceneUnderThem) {
    // Nothing is rendered here, so the size comes from this call and not from an offscreen frame.
    ui->setScreenSize({1280, 720});
    element("Panel", {-500, 300}, {200, 60}, {0.1f, 0.1f, 0.1f, 1});
    // From here to the greyed button, each element breaks one condition: see-through, turned, a
    // sprite of its own shape, only half filled, or not interactable. None may appear in the
    // result, because the scene can show through or around it.
    element("SeeThrough", {0, 300}, {200, 60}, {0.1f, 0.1f, 0.1f, 0.6f});
    element("Turned", {300, 0}, {100, 100}, {1, 1, 1, 1})->setEulerAngles({0, 0, 30});
    element("Knob", {0, 0}, {40, 40}, {1, 1, 1, 1})->getComponent<Image>()->sprite = "Knob";
    element("Icon", {0, -100}, {60, 60}, {1, 1, 1, 1})->getComponent<Image>()->sprite = "icon.pause";
    element("Bar", {0, -200}, {300, 20}, {1, 1, 1, 1})->getComponent<Image>()->setFillAmount(0.5f);
    Button* greyed = button("Greyed", {-300, -300}, {100, 50}, "BusDoor");
    greyed->interactable = false;
    GameObject* map = world.createObject("Minimap", canvas);
    map->addComponent<UiRect>(Vec2{180, 180})->setPosition({500, 220});
    map->addComponent<Minimap>();
    frame();
    // Each entry is x, y, width and height with y running up. The panel's centre is (140, 660), so
    // it spans 40 to 240 and 630 to 690; a pixel off each side leaves {41, 631, 198, 58}. The map,
    // centred at (1140, 580), shrinks from 180 to 178 in the same way.
    const std::vector<std::array<int, 4>> expected = {{41, 631, 198, 58}, {1051, 491, 178, 178}};
    EXPECT_EQ(UiRenderer::opaqueRects(world), expected);
}

}  // namespace
}  // namespace sl
