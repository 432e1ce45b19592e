// The front end's look: day or night by the local clock, the menu camera's swing along the street,
// and the level map's marker on the level the player goes on with.

#include <chrono>
#include <optional>
#include <string>

#include "FrontendFixture.h"
#include "content/CityBuilder.h"
#include "content/FrontendUi.h"
#include "content/LevelScene.h"
#include "frontend/LevelMapMarker.h"
#include "frontend/OrbitCamera.h"
#include "frontend/TimeOfDay.h"
#include "level/PrefKeys.h"
#include "platform/device/LocalClock.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/visual/SceneLighting.h"

namespace sl::test {
namespace {

TEST(TimeOfDay, NightRunsFromSevenInTheEveningToSevenInTheMorning) {
    const struct {
        int hour;
        bool night;
    } cases[] = {{0, true}, {6, true}, {7, false}, {12, false}, {18, false}, {19, true}, {23, true}};
    for (const auto& c : cases) EXPECT_EQ(nightAtHour(c.hour), c.night) << c.hour << ":00";
}

class FrontLookTest : public FrontendFixture {
protected:
    // The clock moved on from the run's fixed midday.
    void hoursLater(double h) { world.service<LocalClock>()->advance(h * 3600); }
    bool sceneNight() {
        const SceneLighting* light = world.findComponent<SceneLighting>(true);
        EXPECT_NE(light, nullptr);
        return light && light->night;
    }
};

// A run that is not at a window reads a pinned clock: the same scene on every run, whenever it runs.
TEST_F(FrontLookTest, TheMenuAndTheShopShowTheCityAsTheClockSays) {
    for (int scene : {kMainMenuScene, kBusSelectionScene}) {
        load(scene);
        EXPECT_FALSE(sceneNight()) << "scene " << scene << " at the pinned midday";
    }
    hoursLater(10);  // 22:00
    for (int scene : {kMainMenuScene, kBusSelectionScene}) {
        load(scene);
        EXPECT_TRUE(sceneNight()) << "scene " << scene << " at 22:00";
    }
    hoursLater(9);  // 7:00 the next day
    load(kMainMenuScene);
    EXPECT_FALSE(sceneNight());
}

TEST_F(FrontLookTest, TheLevelMapIsDarkByNight) {
    auto streets = [&] {
        GameObject* o = world.findPath("LevelCanvas/CityMap/Streets");
        EXPECT_NE(o, nullptr);
        return o ? o->getComponent<Image>()->color : Color{};
    };
    load(kLevelSelectionScene);
    EXPECT_EQ(streets().r, frontui::mapLook(false).streets.r);
    hoursLater(12);
    load(kLevelSelectionScene);
    EXPECT_EQ(streets().r, frontui::mapLook(true).streets.r);
}

// The swing goes to and fro on the road side of the bus: never past the kerb into the houses
// along it, and never across the road into those on the other side.
TEST_F(FrontLookTest, TheMenuCameraSwingsAlongTheStreetOnly) {
    load(kMainMenuScene);
    frame();
    const auto& cam = the<OrbitCamera>();
    GameObject* bus = world.findPath("MenuStop/MenuBus");
    ASSERT_NE(bus, nullptr);
    const MapLayout& map = levelMap();
    const float kerb = stopKerbDistance(map);
    const float farKerb = map.roadWidth - kerb;
    float lowest = 1e9f, highest = -1e9f;
    const float start = cam.angle();
    bool moved = false;
    for (int i = 0; i < 200 * 60; i += 30) {
        frames(30);
        const Vec3 at = cam.gameObject().position() - bus->position();
        const float side = dot(at, bus->right());
        EXPECT_LT(side, kerb) << "past the kerb after " << i << " frames";
        EXPECT_GT(side, -farKerb) << "across the road after " << i << " frames";
        lowest = std::min(lowest, cam.angle());
        highest = std::max(highest, cam.angle());
        moved = moved || cam.angle() != start;
    }
    EXPECT_TRUE(moved);
    EXPECT_GT(highest - lowest, 90) << "it swings across a wide arc";
}

struct MarkerCase {
    std::optional<int> levelno, unlocked;
    int marked;
};

class LevelMarkerTest : public FrontendFixture, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(LevelMarkerTest, MarksTheLevelThePlayerGoesOnWith) {
    const MarkerCase& k = GetParam();
    if (k.levelno) prefs->setInt(PrefKeys::levelno, *k.levelno);
    if (k.unlocked) prefs->setInt(PrefKeys::unlocklevelno, *k.unlocked);
    load(kLevelSelectionScene);
    frame();
    const auto& marker = the<LevelMapMarker>();
    EXPECT_EQ(marker.chosenLevel(), k.marked);
    GameObject* stop = world.findPath("LevelCanvas/Levels/Level" + std::to_string(k.marked));
    ASSERT_NE(stop, nullptr);
    EXPECT_NEAR(distance(marker.marker->position(), stop->position()), 0, 1e-3f);
    EXPECT_EQ(marker.caption->text, "LEVEL " + std::to_string(k.marked));
    // The route is drawn on up to the highest unlocked stop and greyed beyond it.
    const int unlocked = std::max(1, k.unlocked.value_or(1));
    for (size_t i = 0; i < marker.route->childCount(); ++i) {
        const Color c = marker.route->child(i)->getComponent<Image>()->color;
        EXPECT_EQ(c.r == marker.lockedColour.r && c.b == marker.lockedColour.b, int(i) + 1 >= unlocked)
            << "the line from level " << i + 1;
    }
    // Only the screen's own lock display writes a key; the marker reads.
    EXPECT_EQ(prefs->hasKey(PrefKeys::levelno), k.levelno.has_value());
}

INSTANTIATE_TEST_SUITE_P(Keys, LevelMarkerTest,
                         ::testing::Values(MarkerCase{std::nullopt, std::nullopt, 1}, MarkerCase{3, 5, 3},
                                           MarkerCase{9, 2, 2}, MarkerCase{0, 4, 1}, MarkerCase{20, 99, 15},
                                           MarkerCase{std::nullopt, 6, 1}));

}  // namespace
}  // namespace sl::test
