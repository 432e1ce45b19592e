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

TEST_F(AdOverlaysTest, ScreenMappingIsTheCanvasFitTurnedUpsideDown) {
    for (Vec2 screen : {Vec2{1280, 720}, Vec2{1000, 700}, Vec2{1920, 800}}) {
        ui->setScreenSize(screen);
        const Vec2 topLeft = ad_screen::toScreen(world, 0, 0);
        const Vec2 expect = Canvas::referenceToScreen(world, {-640, 360});
        EXPECT_NEAR(topLeft.x, expect.x, 1e-3f);
        EXPECT_NEAR(topLeft.y, expect.y, 1e-3f);
        const Vec2 back = ad_screen::toAd(world, ad_screen::toScreen(world, 300, 500));
        EXPECT_NEAR(back.x, 300, 1e-3f);
        EXPECT_NEAR(back.y, 500, 1e-3f);
    }
}

TEST_F(AdOverlaysTest, CloseControlClosesTheAdAndATapElsewhereIsItsClick) {
    int clicks = 0;
    auto sub = net.interstitialEvents.clicked.subscribe([&](const std::string&, const AdInfo&) { ++clicks; });
    showInterstitial();
    const AdOverlays o = net.overlays();
    tap(centreOf(AdRect{200, 300, 10, 10}));
    EXPECT_EQ(net.shownDescription(), "interstitial inter") << "a tap on the ad leaves it up";
    frame();
    EXPECT_EQ(clicks, 1);
    tap(centreOf(o.fullScreen->closeButton));
    EXPECT_EQ(net.shownDescription(), "none");
}

TEST_F(AdOverlaysTest, ConsentDialogButtonsAnswerItAndTheDebuggerClosesOnItsControl) {
    for (bool agree : {true, false}) {
        net.setHasUserConsent(!agree);
        net.showConsentDialog();
        const AdOverlays o = net.overlays();
        ASSERT_TRUE(o.consentDialog);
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
    button("Door", {0, 0}, {1280, 720}, "BusDoor");
    showInterstitial();
    tap({640, 360});
    EXPECT_TRUE(takeCalls().empty());
}

TEST_F(AdOverlaysTest, BannerIsDrawnAtItsAnchorAndAFullScreenAdCoversEverything) {
    OffscreenFrame f;
    SL_NEED_GL(f, 1000, 700);
    element("Backdrop", {0, 0}, {1280, 720}, {0, 1, 0, 1});
    net.createBanner("banner", AdViewPosition::BottomCenter);
    net.setBannerBackgroundColor("banner", {1, 0, 0, 1});
    net.showBanner("banner");
    auto px = f.render(world);
    const AdRect r = net.overlays().views.at(0).rect;
    auto [lo, hi] = ad_screen::bounds(world, r);
    EXPECT_TRUE(near(pixelAt(px, f.width, int(lo.x) + 2, int(lo.y) + 2), {1, 0, 0, 1})) << "banner background";
    EXPECT_FALSE(near(pixelAt(px, f.width, int(lo.x) + 2, int(hi.y) + 4), {1, 0, 0, 1})) << "just above it";
    EXPECT_TRUE(near(pixelAt(px, f.width, f.width / 2, f.height / 2), {0, 1, 0, 1})) << "the game shows";

    showInterstitial();
    px = f.render(world);
    const PixelBox green = boxOfColor(px, f.width, f.height, {0, 1, 0, 1});
    EXPECT_TRUE(green.empty()) << "nothing of the game shows around a full-screen ad";
}

}  // namespace
}  // namespace sl
