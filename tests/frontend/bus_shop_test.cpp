// The bus shop: ownership, browsing, buying, free cash, leaving, and the stat bars.

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "FrontendFixture.h"
#include "content/BusCatalogue.h"
#include "frontend/vehicleSelection.h"
#include "level/PrefKeys.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace sl::test {
namespace {

// Loads the bus selection scene and plays it through its own controls, checking what the shop
// shows against what it stores in the prefs. A test calls open() first, since the helpers read the
// shop pointer it sets, then usually runs one frame so the shop starts. Prices, bar targets or
// cash that the start should see are written between those two steps. Clicks then go by control
// name, and the results are read from object active states, texts, prefs, the log and the active
// scene. Prefs outlive a reload within one test, so loops that open the shop again carry over what
// the last pass stored.
class BusShopTest : public FrontendFixture {
protected:
    // The shop built; its first frame comes with the first frame the test runs.
    vehicleSelection& open() {
        load(kBusSelectionScene);
        shop = &the<vehicleSelection>();
        return *shop;
    }

    int buses() const { return int(shop->vehicle->childCount()); }
    // Gives the index of the active child, or -1 if none is active. If several are active it
    // records a failure without stopping the test and returns the last of them.
    int shownBus() const {
        int shown = -1;
        for (int i = 0; i < buses(); ++i)
            if (shop->vehicle->child(size_t(i))->activeSelf()) {
                EXPECT_EQ(shown, -1) << "more than one bus shown";
                shown = i;
            }
        return shown;
    }
    std::string cashShown() const { return shop->cashtext->text; }
    // The shop ignores Play and Back for its first half second; 0.6 s of game time gets past that
    // with a little to spare.
    void waitForButtons() { runFor(0.6); }

    // Null until open(), and set again by each later open(), because a reload builds a new shop.
    vehicleSelection* shop = nullptr;
};

TEST_F(BusShopTest, TheShippedShopSellsEveryBusButTheFirst) {
    open();
    // Stops here if the shop is too small, so the loop below is sure to check at least buses 1 to
    // 3.
    ASSERT_GE(buses(), 4);
    EXPECT_EQ(shop->vehicleprices[0], 0);
    for (int i = 1; i < buses(); ++i) EXPECT_GT(shop->vehicleprices[size_t(i)], 0) << "bus " << i;
}

TEST_F(BusShopTest, EveryVisitOwnsBusZeroAndChoosesIt) {
    // The run without keys has to come first: its visit writes the keys that the second pass then
    // finds, with the choice moved to bus 2.
    for (bool returning : {false, true}) {
        SCOPED_TRACE(returning ? "returning player on bus 2" : "first run, no keys");
        if (returning) prefs->setInt(PrefKeys::vehicle, 2);
        open();
        frame();
        EXPECT_EQ(cashShown(), "0");
        EXPECT_EQ(prefs->getInt(PrefKeys::vehicle), 0);
        // Reading 0 does not prove by itself that anything was stored, so the key's presence is
        // checked too.
        EXPECT_TRUE(prefs->hasKey(PrefKeys::vehicle));
        EXPECT_EQ(prefs->getInt(PrefKeys::vehicleLock(0)), 1);
        EXPECT_FALSE(shop->Buybtn->activeSelf());
        EXPECT_FALSE(shop->vehiclelock->activeSelf());
        EXPECT_EQ(shownBus(), 0);
    }
}

TEST_F(BusShopTest, BrowsingWrapsBothWaysAndWorksAtOnce) {
    open();
    frame();
    const int last = buses() - 1;
    struct Step {
        const char* op;
        int wantBus;
    };
    // Previous on bus 0 shows the last bus; Next on the last bus shows bus 0.
    const Step steps[] = {{"PrevVehicle", last}, {"NextVehicle", 0}, {"NextVehicle", 1}, {"PrevVehicle", 0}};
    for (const Step& s : steps) {
        click(s.op);
        EXPECT_EQ(shownBus(), s.wantBus) << s.op;
        EXPECT_EQ(shop->vehiclecount, s.wantBus) << s.op;
        // The choice is stored on each page turn, not only when the player presses Play.
        EXPECT_EQ(prefs->getInt(PrefKeys::vehicle), s.wantBus) << s.op;
        // Nothing is bought in this test, so bus 0 is the one owned bus and any other must show
        // its lock and price.
        const bool locked = s.wantBus != 0;
        EXPECT_EQ(shop->Buybtn->activeSelf(), locked) << s.op;
        EXPECT_EQ(shop->vehiclelock->activeSelf(), locked) << s.op;
        if (locked) {
            EXPECT_EQ(shop->vehicleprice->text, std::to_string(shop->vehicleprices[size_t(s.wantBus)]));
        }
    }
    // Still false after four clicks, so those page turns ran inside the start delay.
    EXPECT_FALSE(shop->isButtonActive) << "browsing is not held back by the start delay";
}

TEST_F(BusShopTest, BuyingNeedsTheWholePrice) {
    struct Case {
        int cashOverPrice;
        bool buys;
    };
    // At a price of 1000, cash of 1000 buys and leaves 0, while 999 is refused and stays 999.
    for (Case k : {Case{0, true}, Case{-1, false}}) {
        SCOPED_TRACE(k.cashOverPrice);
        open();
        const int price = shop->vehicleprices[1];
        const int cash = price + k.cashOverPrice;
        // The price comes from the loaded shop, so the cash can be set only after open(); it goes
        // in before the frame in which the shop starts.
        prefs->setInt(PrefKeys::cash, cash);
        frame();
        click("NextVehicle");
        click(shop->Buybtn.get());

        EXPECT_EQ(prefs->getInt(PrefKeys::cash), k.buys ? 0 : cash);
        EXPECT_EQ(prefs->getInt(PrefKeys::vehicleLock(1)) == 1, k.buys);
        EXPECT_EQ(cashShown(), std::to_string(k.buys ? 0 : cash));
        // Exactly one of the two dialogs answers the press: the warning when cash is short, the
        // congratulation when the bus is bought.
        EXPECT_EQ(shop->cashWaringDialoge->activeSelf(), !k.buys);
        EXPECT_EQ(shop->ConratulationDialoge->activeSelf(), k.buys);
        EXPECT_EQ(shop->Buybtn->activeSelf(), !k.buys);
        EXPECT_EQ(shop->vehiclelock->activeSelf(), !k.buys);
        if (k.buys) {
            EXPECT_EQ(shop->ConratulationDialoge_text->text, "Congratulation! you unlocked bus succesfully.");
        }

        click(k.buys ? "Congrats_Ok" : "CashWarningBack");
        EXPECT_FALSE(shop->ConratulationDialoge->activeSelf());
        EXPECT_FALSE(shop->cashWaringDialoge->activeSelf());
        // Locks bus 1 again; otherwise the second case would find it already owned from the first
        // and have nothing to buy.
        prefs->setInt(PrefKeys::vehicleLock(1), 0);
    }
}

TEST_F(BusShopTest, ABoughtBusPlaysAndStaysOwnedOnTheNextVisit) {
    open();
    prefs->setInt(PrefKeys::cash, shop->vehicleprices[1]);
    frame();
    click("NextVehicle");
    click(shop->Buybtn.get());
    click("Congrats_Ok");
    // Without this wait Play would be ignored and the scene would not change.
    waitForButtons();
    click("Play");
    EXPECT_EQ(world.activeScene(), kLevelSelectionScene);
    EXPECT_EQ(prefs->getInt(PrefKeys::vehicle), 1);

    open();
    frame();
    // The new visit has gone back to bus 0, so bus 1 must be paged to before its ownership can be
    // seen.
    click("NextVehicle");
    EXPECT_FALSE(shop->Buybtn->activeSelf());
    EXPECT_FALSE(shop->vehiclelock->activeSelf());
}

TEST_F(BusShopTest, FreeCashPaysWhenAVideoIsAskedForAndOnlyThen) {
    // The video has to be ready before the shop starts, because that is when it decides whether to
    // show the free cash buttons.
    rewardedReady();
    open();
    frame();
    for (const ObjRef& b : shop->getFreeCash) EXPECT_TRUE(b->activeSelf());

    click("RewardVideo");
    EXPECT_EQ(net->shownDescription(), "rewarded " + ads().applovin_RewardedVideo_Id);
    // The 500 are already paid while the video is still on screen.
    EXPECT_EQ(prefs->getInt(PrefKeys::cash), 500);
    EXPECT_EQ(cashShown(), "500");

    // Closed before the end: the 500 stay paid. The video is used up, so the next press pays nothing
    // and the buttons stay as they were decided.
    ASSERT_TRUE(net->closeShown());
    frame();
    // Makes sure no second video is ready, so the next press tests the case with nothing to show.
    ASSERT_FALSE(ads().CheckRewardedVideoIsAvailable());
    click("RewardVideo");
    EXPECT_EQ(prefs->getInt(PrefKeys::cash), 500);
    EXPECT_EQ(net->shownDescription(), "none");
    for (const ObjRef& b : shop->getFreeCash) EXPECT_TRUE(b->activeSelf());
}

TEST_F(BusShopTest, FreeCashStopsAtTheLargestBalance) {
    // Adding 500 to INT_MAX - 100 would overflow by 400, so the balance is expected to stop at
    // INT_MAX instead of wrapping to a negative number.
    prefs->setInt(PrefKeys::cash, INT_MAX - 100);
    rewardedReady();
    open();
    frame();
    click("RewardVideo");
    EXPECT_EQ(prefs->getInt(PrefKeys::cash), INT_MAX);
    EXPECT_EQ(cashShown(), std::to_string(INT_MAX));
}

TEST_F(BusShopTest, FreeCashButtonsHiddenWithoutAVideoStayHidden) {
    open();
    frame();
    // An empty list would let the loops below pass without checking a single button.
    ASSERT_FALSE(shop->getFreeCash.empty());
    for (const ObjRef& b : shop->getFreeCash) EXPECT_FALSE(b->activeSelf());
    // This video comes after the shop has decided, and ten more frames must not bring the buttons
    // back.
    rewardedReady();
    frames(10);
    for (const ObjRef& b : shop->getFreeCash) EXPECT_FALSE(b->activeSelf());
}

TEST_F(BusShopTest, PlayAndBackWaitHalfASecondButTheBackKeyDoesNot) {
    struct Case {
        const char* op;
        int wantScene;
    };
    for (Case k : {Case{"Play", 3}, Case{"Back", 1}}) {
        SCOPED_TRACE(k.op);
        open();
        // Drops messages from loading, so the count below covers only the early press.
        world.log().clearMemory();
        frame();
        click(k.op);
        EXPECT_EQ(world.activeScene(), kBusSelectionScene);
        // An early Play is turned away before it reaches the line that logs the bus number.
        EXPECT_EQ(world.log().countContaining("vehicle no : "), 0u);
        waitForButtons();
        click(k.op);
        EXPECT_EQ(world.activeScene(), k.wantScene);
    }

    open();
    frame();
    // Pressed after a single frame, well inside the delay that holds back the Back button.
    tapKey("Escape");
    EXPECT_EQ(world.activeScene(), kMainMenuScene);
}

TEST_F(BusShopTest, PlayOnALockedBusShowsTheLockedDialogAndStays) {
    open();
    frame();
    click("NextVehicle");
    waitForButtons();
    world.log().clearMemory();
    click("Play");
    EXPECT_EQ(world.activeScene(), kBusSelectionScene);
    EXPECT_TRUE(shop->lockedDialoge->activeSelf());
    // The bus number is logged even though the locked bus keeps the player in the shop.
    EXPECT_EQ(world.log().count("vehicle no : 1"), 1u);
    click("lockedOKBtn");
    EXPECT_FALSE(shop->lockedDialoge->activeSelf());

    // Leaving from a locked bus keeps it chosen until the next visit resets it.
    click("Back");
    EXPECT_EQ(world.activeScene(), kMainMenuScene);
    EXPECT_EQ(prefs->getInt(PrefKeys::vehicle), 1);
}

TEST_F(BusShopTest, PressedButtonsShrinkUntilReleased) {
    open();
    frame();
    GameObject* next = control("NextVehicle");
    const Vec2 at = next->getComponent<UiRect>()->screenCenter();
    input->pointerDown(0, at);
    // The press takes effect when a frame handles the input, so each pointer event is followed by
    // one.
    frame();
    EXPECT_FLOAT_EQ(next->localScale().x, 0.8f);
    input->pointerUp(0, at);
    frame();
    EXPECT_FLOAT_EQ(next->localScale().x, 1.0f);
}

// Bars step 0.02 a frame in 32-bit floats and stop at the first fill above their target.
TEST_F(BusShopTest, StatBarsStopOneStepPastTheirTarget) {
    open();
    struct Bar {
        const char* name;
        Handle<Image> image;
        float target;
        int steps;
        float final;
    };
    // A bar adds 0.02 until its fill is above the target. For 0 the first step is enough. For 0.3,
    // fifteen steps do not get above it, so a sixteenth takes the fill to 0.32. For 0.5, rounding
    // leaves the sum of 25 steps just above the target, so it stops there.
    Bar bars[] = {{"speed", shop->SpeedBar, 0.0f, 1, 0.02f},
                  {"engine", shop->engineBar, 0.3f, 16, 0.32f},
                  {"steering", shop->SteerBar, 0.5f, 25, 0.5f}};
    // Index 0 is the bus on show at the start. The targets must be in place before the next frame,
    // which starts the bars.
    shop->SpeedBarValue[0] = bars[0].target;
    shop->EngineBarValue[0] = bars[1].target;
    shop->SteerBarValue[0] = bars[2].target;
    shop->PowerBarValue[0] = 1.0f;
    frame();  // the shop starts its bars

    for (int step = 1; step <= 60; ++step) {
        frame();
        for (const Bar& b : bars) {
            const float fill = b.image->fillAmount();
            if (step < b.steps) {
                EXPECT_LE(fill, b.target) << b.name << " after " << step;
            }
            // Checked on each later step up to 60, so a bar that creeps on after stopping would
            // fail.
            if (step >= b.steps) {
                EXPECT_NEAR(fill, b.final, 1e-5f) << b.name << " after " << step;
            }
        }
    }
    EXPECT_GT(shop->SteerBar->fillAmount(), 0.5f);
    // Sixty steps of 0.02 would add up to 1.2, yet a full bar must read exactly 1.
    EXPECT_EQ(shop->Powerbar->fillAmount(), 1.0f);
}

TEST_F(BusShopTest, ChangingBusRestartsTheBarsFromEmpty) {
    open();
    frame();
    frames(40);
    ASSERT_GT(shop->SpeedBar->fillAmount(), shop->SpeedBarValue[0]);
    // Called directly and not through click(), so the fills are read before a frame can add the
    // first step.
    shop->NextVehicle(control("NextVehicle"));
    for (const Handle<Image>& bar : {shop->SpeedBar, shop->engineBar, shop->SteerBar, shop->Powerbar})
        EXPECT_EQ(bar->fillAmount(), 0.0f);
    frames(80);
    // 80 steps of 0.02 reach any target up to 1. The fill may then lie one step above the target,
    // and the extra 0.001 allows for rounding.
    EXPECT_NEAR(shop->SpeedBar->fillAmount(), shop->SpeedBarValue[1], 0.021f);
    EXPECT_GT(shop->SpeedBar->fillAmount(), shop->SpeedBarValue[1]);
    EXPECT_TRUE(shop->isButtonActive) << "the start delay is not a bar routine";
}

// Whichever way the stand has turned it, the shown bus stays in sight: no part of it under the
// paging arrows, the stats, the buttons, the name plate or the price.
TEST_F(BusShopTest, TheTurningBusStaysClearOfTheControls) {
    open();
    runFor(0.1);
    GameObject* camObj = world.findPath("ShowroomCamera");
    ASSERT_NE(camObj, nullptr);
    const Camera* cam = camObj->getComponent<Camera>();
    const Vec2 screen = Canvas::screenSize(world);
    // The field of view is vertical; the screen's aspect widens it sideways. At 60 degrees on a
    // 16:9 screen, tanV is about 0.577 and tanH about 1.026.
    const float tanV = std::tan(cam->fieldOfView * 0.5f * kDeg2Rad), tanH = tanV * screen.x / screen.y;
    std::vector<const UiRect*> controls;
    for (const char* name :
         {"PrevButton", "NextButton", "Stats", "BuyButton", "PlayButton", "VehicleLock", "BusName0"}) {
        GameObject* o = nullptr;
        // The buy button and the lock are hidden while bus 0 is on show, so the search must reach
        // inactive objects too.
        for (UiRect* r : world.findComponents<UiRect>(true))
            if (r->gameObject().name() == name) o = &r->gameObject();
        ASSERT_NE(o, nullptr) << name;
        controls.push_back(o->getComponent<UiRect>());
    }
    for (int i = 0; i < buses(); ++i) {
        if (i > 0) click("NextVehicle");
        ASSERT_EQ(shownBus(), i);
        // Relies on the catalogue listing the buses in the same order as the children of the
        // stand.
        const buses::BusType& type = buses::kBuses[size_t(i)];
        GameObject* bus = shop->vehicle->child(size_t(i));
        for (float yaw = 0; yaw < 360; yaw += 15) {
            shop->vehicle->setLocalEulerAngles({0, yaw, 0});
            // Samples the body as a grid of 45 points: both sides and the middle, floor to roof,
            // and five places along the length.
            for (float x : {-1.3f, 0.0f, 1.3f})
                for (float y : {0.0f, type.roof * 0.5f, type.roof})
                    for (float z = -0.5f; z <= 0.51f; z += 0.25f) {
                        const Vec3 p = bus->position() + bus->rotation() * Vec3{x, y, z * buses::kBusSize.length};
                        const Vec3 local = camObj->rotation().inverse() * (p - camObj->position());
                        // Projects a point in front of the camera to pixels. On a screen 1920
                        // wide, a point halfway from the centre to the right edge has x / z equal
                        // to half of tanH and lands at 960 * 1.5 = 1440.
                        const Vec2 at{screen.x * 0.5f * (1 + local.x / local.z / tanH),
                                      screen.y * 0.5f * (1 + local.y / local.z / tanV)};
                        for (const UiRect* r : controls)
                            EXPECT_FALSE(r->gameObject().activeInHierarchy() && r->containsScreenPoint(at))
                                << type.name << " turned " << yaw << " lies under " << r->gameObject().name();
                    }
        }
    }
}

}  // namespace
}  // namespace sl::test
