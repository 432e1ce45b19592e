// The ad network's overlays are drawn where the network says they are, and the player's taps on
// them do what their controls say.

#include "RenderFixture.h"
#include "platform/adsdk/SimulatedAdNetwork.h"
#include "platform/ui/AdScreenSpace.h"

namespace sl {
namespace {

class AdOverlaysTest : public RenderFixture {
protected:
    AdOverlaysTest() : net(*world.service<SimulatedAdNetwork>()) { net.setLatency(0); }
    void tap(Vec2 p) {
        ui->injectPointerDown(0, p);
        frame();
        ui->injectPointerUp(0, p);
        frame();
    }
    Vec2 centreOf(const AdRect& r) const {
        auto [lo, hi] = ad_screen::bounds(world, r);
        return {(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f};
    }
    void showInterstitial() {
        net.loadInterstitial("inter");
        frame();
        frame();
        net.showInterstitial("inter", "", "");
        frame();
        ASSERT_EQ(net.shownDescription(), "interstitial inter");
    }
    SimulatedAdNetwork& net;
};

// Ads keep to the real screen's edges at any shape, sized in the interface's scale: a full-width
// banner spans the screen on its bottom edge and the card inset in it keeps its margins, a corner
// control keeps its margin from the corner, the MREC keeps to the left edge and a small centred
// dialog stays centred.
TEST_F(AdOverlaysTest, AdsKeepToTheScreensEdgesAtEveryShape) {
    struct Case {
        const char* what;
        AdRect rect;
        // Expected screen box (min x, min y, max x, max y) as fractions of the screen plus
        // reference pixels times the scale.
        float fx0, px0, fy0, py0, fx1, px1, fy1, py1;
    };
    const Case cases[] = {
        {"full-width bottom banner", {0, 620, 1280, 100}, 0, 0, 0, 0, 1, 0, 0, 100},
        {"full-screen ad", {0, 0, 1280, 720}, 0, 0, 0, 0, 1, 0, 1, 0},
        {"close button top right", {1168, 16, 96, 96}, 1, -112, 1, -112, 1, -16, 1, -16},
        {"centre-left MREC", {0, 110, 600, 500}, 0, 0, 0.5f, -250, 0, 600, 0.5f, 250},
        {"centred dialog", {440, 200, 400, 320}, 0.5f, -200, 0.5f, -160, 0.5f, 200, 0.5f, 160},
        {"inset card across a banner", {12, 626, 1256, 88}, 0, 12, 0, 6, 1, -12, 0, 94},
    };
    for (Vec2 screen : {Vec2{1280, 720}, Vec2{1024, 768}, Vec2{1008, 432}, Vec2{640, 360}}) {
        ui->setScreenSize(screen);
        const float s = Canvas::scaleFactor(screen);
        for (const Case& c : cases) {
            auto [lo, hi] = ad_screen::bounds(world, c.rect);
            const std::string at =
                std::string(c.what) + " at " + std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y));
            EXPECT_NEAR(lo.x, c.fx0 * screen.x + c.px0 * s, 1e-2f) << at;
            EXPECT_NEAR(lo.y, c.fy0 * screen.y + c.py0 * s, 1e-2f) << at;
            EXPECT_NEAR(hi.x, c.fx1 * screen.x + c.px1 * s, 1e-2f) << at;
            EXPECT_NEAR(hi.y, c.fy1 * screen.y + c.py1 * s, 1e-2f) << at;
            EXPECT_TRUE(ad_screen::contains(world, c.rect, (lo + hi) * 0.5f)) << at;
            EXPECT_FALSE(ad_screen::contains(world, c.rect, {hi.x + 1, hi.y + 1})) << at;
        }
        // A line of a full-screen ad's centred card stays on the card, kept to it, not to the screen.
        const AdRect card{256, 158, 768, 403}, title{280, 198, 720, 70};
        auto [cardLo, cardHi] = ad_screen::bounds(world, card);
        auto [lo, hi] = ad_screen::bounds(world, title, card);
        EXPECT_NEAR(hi.y, cardHi.y - 40 * s, 1e-2f);
        EXPECT_NEAR(lo.x, cardLo.x + 24 * s, 1e-2f);
    }
}

TEST_F(AdOverlaysTest, CloseControlWorksOnATabletScreen) {
    ui->setScreenSize({1024, 768});
    showInterstitial();
    const AdOverlays o = net.overlays();
    // Where the close control would be with the reference area centred: the ad stays up.
    tap(Canvas::referenceToScreen(world, {640 - 64, 360 - 64}));
    EXPECT_EQ(net.shownDescription(), "interstitial inter");
    tap(centreOf(o.fullScreen->closeButton));
    EXPECT_EQ(net.shownDescription(), "none");
}

TEST_F(AdOverlaysTest, CloseControlClosesTheAdAndATapElsewhereIsItsClick) {
    int clicks = 0;
    auto sub = net.interstitialEvents.clicked.subscribe([&](const std::string&, const AdInfo&) { ++clicks; });
    showInterstitial();
    const AdOverlays o = net.overlays();
    tap(centreOf(AdRect{200, 300, 10, 10}));
    EXPECT_EQ(net.shownDescription(), "interstitial inter") << "a tap on the ad leaves it up";
    // One more frame lets the click event arrive before it is counted.
    frame();
    EXPECT_EQ(clicks, 1);
    tap(centreOf(o.fullScreen->closeButton));
    EXPECT_EQ(net.shownDescription(), "none");
}

TEST_F(AdOverlaysTest, ConsentDialogButtonsAnswerItAndTheDebuggerClosesOnItsControl) {
    for (bool agree : {true, false}) {
        // Consent starts as the opposite of the coming answer, so the last check passes only if
        // the tap changed it.
        net.setHasUserConsent(!agree);
        net.showConsentDialog();
        const AdOverlays o = net.overlays();
        ASSERT_TRUE(o.consentDialog);
        // This relies on the dialog's centre lying outside both buttons.
        tap(centreOf(o.consentDialog->rect));
        EXPECT_TRUE(net.consentDialogShown()) << "the dialog's text is no answer";
        tap(centreOf(agree ? o.consentDialog->agreeButton : o.consentDialog->declineButton));
        EXPECT_FALSE(net.consentDialogShown());
        EXPECT_EQ(net.hasUserConsent(), agree);
    }
    net.showMediationDebugger();
    tap({640, 360});
    EXPECT_TRUE(net.mediationDebuggerShown());
    tap(centreOf(net.overlays().mediationDebugger->closeButton));
    EXPECT_FALSE(net.mediationDebuggerShown());
}

TEST_F(AdOverlaysTest, TapOnAnAdNeverReachesTheInterfaceBelow) {
    // The button fills the whole reference area, so a tap in the middle would call BusDoor if it
    // got through.
    button("Door", {0, 0}, {1280, 720}, "BusDoor");
    showInterstitial();
    tap({640, 360});
    EXPECT_TRUE(takeCalls().empty());
}

TEST_F(AdOverlaysTest, BannerIsDrawnAtItsAnchorAndAFullScreenAdCoversEverything) {
    OffscreenFrame f;
    // The skip returns from the function it is in, so this belongs in the test body, not in a
    // helper.
    SL_NEED_GL(f, 1000, 700);
    element("Backdrop", {0, 0}, {1280, 720}, {0, 1, 0, 1});
    net.createBanner("banner", AdViewPosition::BottomCenter);
    net.setBannerBackgroundColor("banner", {1, 0, 0, 1});
    net.showBanner("banner");
    auto px = f.render(world);
    const AdRect r = net.overlays().views.at(0).rect;
    // Mapped after render(), which sets the interface's screen size to that of the frame.
    auto [lo, hi] = ad_screen::bounds(world, r);
    // Rows run bottom to top, so screen y indexes them directly; two pixels inward keeps the
    // sample off the banner's edge.
    EXPECT_TRUE(near(pixelAt(px, f.width, int(lo.x) + 2, int(lo.y) + 2), {1, 0, 0, 1})) << "banner background";
    EXPECT_FALSE(near(pixelAt(px, f.width, int(lo.x) + 2, int(hi.y) + 4), {1, 0, 0, 1})) << "just above it";
    EXPECT_TRUE(near(pixelAt(px, f.width, f.width / 2, f.height / 2), {0, 1, 0, 1})) << "the game shows";

    showInterstitial();
    px = f.render(world);
    // The whole frame is searched, so a single leftover pixel of the backdrop's green fails the
    // test.
    const PixelBox green = boxOfColor(px, f.width, f.height, {0, 1, 0, 1});
    EXPECT_TRUE(green.empty()) << "nothing of the game shows around a full-screen ad";
}

// The medium rectangle's dark frame hugs its white card at every screen shape from 4:3 to 21:9:
// as wide on each side, and no wider than the view's margin in the interface's scale.
TEST_F(AdOverlaysTest, MRecFrameHugsItsCardAtEveryShape) {
    const Color frameColour{0.15f, 0.15f, 0.17f, 1}, white{1, 1, 1, 1};
    element("Backdrop", {0, 0}, {1280, 720}, {0, 1, 0, 1});
    for (const auto& [w, h] : {std::pair{1024, 768}, {1280, 720}, {844, 390}, {1008, 432}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        OffscreenFrame f;
        SL_NEED_GL(f, w, h);
        net.createMRec("mrec", AdViewPosition::CenterLeft);
        frame();
        net.showMRec("mrec");
        frame();
        ASSERT_TRUE(net.overlays().views.at(0).hasAd);
        const auto px = f.render(world);
        const PixelBox outer = boxOfColor(px, f.width, f.height, frameColour);
        const PixelBox card = boxOfColor(px, f.width, f.height, white);
        ASSERT_FALSE(outer.empty());
        ASSERT_FALSE(card.empty());
        const int left = card.x0 - outer.x0, right = outer.x1 - card.x1;
        const int bottom = card.y0 - outer.y0, top = outer.y1 - card.y1;
        // 6 % of the view's smaller side (250 dp), in the interface's scale.
        const float margin = 500 * 0.06f * Canvas::scaleFactor({float(f.width), float(f.height)});
        for (int side : {left, right, bottom, top})
            EXPECT_NEAR(side, margin, 1.5f) << left << " " << right << " " << bottom << " " << top;
        net.destroyMRec("mrec");
    }
}

}  // namespace
}  // namespace sl
