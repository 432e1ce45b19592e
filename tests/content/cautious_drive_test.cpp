// The level's clock against the city: for every two stops a level can draw, a careful driver —
// never above 30 km/h, stopping at every red light — serves both and finishes the level with at
// least a minute left. Played by the computer through the on-screen controls, by day and by
// night, one test per pair so that they run side by side.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "content/Autoplay.h"
#include "content/LevelScene.h"
#include "content/MapLayout.h"
#include "level/PrefKeys.h"
#include "level/TimeerScript.h"
#include "platform/core/World.h"
#include "platform/prefs/Preferences.h"
#include "platform/services/Services.h"

namespace sl::test {
namespace {

constexpr float kCarefulKmh = 30;
constexpr float kSpareSeconds = 60;
// The headless runner's frame.
constexpr double kFrame = 1.0 / 60.0;

struct StopPair {
    std::string first, second;
    bool night = false;
};

std::vector<StopPair> everyPair() {
    std::vector<StopPair> out;
    const MapLayout& map = levelMap();
    for (bool night : {false, true})
        for (size_t i = 0; i < map.stops.size(); ++i)
            for (size_t j = i + 1; j < map.stops.size(); ++j)
                out.push_back({map.stops[i].name, map.stops[j].name, night});
    return out;
}

void PrintTo(const StopPair& p, std::ostream* os) {
    *os << p.first << " and " << p.second << (p.night ? " by night" : " by day");
}

// What the countdown has left: each minute runs from 59.0 down to 1.0.
float secondsLeft(const TimeerScript& t) { return float(t.min) * 58.0f + t.sec - 1.0f; }

class CautiousDrive : public ::testing::TestWithParam<StopPair> {};

TEST_P(CautiousDrive, ServesBothStopsWithAMinuteLeft) {
    const StopPair& pair = GetParam();
    World world;
    installServices(world);
    auto* prefs = world.service<Preferences>();
    prefs->setInt(PrefKeys::levelno, 1);
    prefs->setInt(PrefKeys::vehicle, 0);
    world.loadSceneNow(pair.night ? kNightLevelScene : kDayLevelScene);

    Autoplay::Options options;
    options.night = pair.night;
    options.topSpeedKmh = kCarefulKmh;
    options.stops = {pair.first, pair.second};
    std::string log;
    Autoplay player(world, levelMap(), options, [&](const std::string& line) { log += line + "\n"; });
    Autoplay::Status status = Autoplay::Status::Running;
    while ((status = player.step()) == Autoplay::Status::Running) world.runFrame(kFrame);

    ASSERT_EQ(status, Autoplay::Status::Complete) << log;
    auto* timer = world.findComponent<TimeerScript>();
    ASSERT_NE(timer, nullptr);
    const float left = secondsLeft(*timer);
    EXPECT_GE(left, kSpareSeconds) << log;
    if (std::getenv("STOPLINE_PAIR_LOG")) std::printf("%s", log.c_str());
    std::printf("%s and %s by %s: %.0f s left\n", pair.first.c_str(), pair.second.c_str(), pair.night ? "night" : "day",
                double(left));
}

std::string pairName(const ::testing::TestParamInfo<StopPair>& info) {
    return info.param.first + "_" + info.param.second + (info.param.night ? "_night" : "_day");
}

INSTANTIATE_TEST_SUITE_P(EveryStopPair, CautiousDrive, ::testing::ValuesIn(everyPair()), pairName);

}  // namespace
}  // namespace sl::test
