#pragma once
// A headless world with the simulated ad network, connectivity pinned online and a local clock
// the test moves by hand; the ad service comes from its packaged template.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "level/SceneIndex.h"
#include "platform/adsdk/SimulatedAdNetwork.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/device/LocalClock.h"
#include "platform/device/Reachability.h"
#include "platform/device/ScreenInfo.h"
#include "platform/services/Services.h"

namespace sl::test {

class AdsFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    AdsFixture() {
        installServices(world);
        net = world.service<SimulatedAdNetwork>();
        reach = world.service<Reachability>();
        screen = world.service<ScreenInfo>();
        reach->setOverride(NetworkReachability::ViaLocalNetwork);
        world.addService(std::make_unique<LocalClock>([this] { return clockNow; }));
        // The move out of the boot scene needs somewhere to go.
        if (!SceneRegistry::find(kMainMenuScene))
            SceneRegistry::add(kMainMenuScene, kShippedSceneNames[kMainMenuScene], [](World&) {});
    }

    // The boot scene, built but before its first frame.
    AdsManager& boot() {
        world.loadSceneNow(kBootScene);
        AdsManager* a = world.findComponent<AdsManager>(true);
        EXPECT_NE(a, nullptr);
        return *a;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) world.runFrame(kFrame);
    }
    void runReal(double seconds) { frames(static_cast<int>(seconds * 60 + 0.5)); }
    double now() const { return world.time().realTime; }

    // Runs until the network has heard `count` load requests for the unit; returns the real time
    // of each one heard while running.
    std::vector<double> requestTimes(AdFormat format, const std::string& unit, int count, double limit) {
        std::vector<double> times;
        int seen = net->requestCount(format, unit);
        for (double end = now() + limit; now() < end && seen < count;) {
            world.runFrame(kFrame);
            for (int n = net->requestCount(format, unit); seen < n; ++seen) times.push_back(now());
        }
        return times;
    }

    size_t logged(const std::string& line) { return world.log().count(line); }

    World world;
    SimulatedAdNetwork* net = nullptr;
    Reachability* reach = nullptr;
    ScreenInfo* screen = nullptr;
    LocalClock::TimePoint clockNow{std::chrono::hours(24 * 365 * 50)};
};

}  // namespace sl::test
