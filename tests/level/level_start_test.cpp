// Level start: the chosen bus, the cash, the objective dialog and the draw of two stops.

#include <gtest/gtest.h>

#include <algorithm>

#include "driving/GameControler.h"
#include "driving/SmoothFollow1.h"
#include "level/Constants.h"
#include "level/LevelManager.h"
#include "level/PrefKeys.h"
#include "level/VehicleManager.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Minimap.h"
#include "platform/ui/Text.h"
#include "support/LevelFixture.h"

namespace sl::test {
namespace {

using LevelStart = LevelFixture;

// Gives the place of an object in the scene's root list. An object that still has a parent is not
// found and yields the size of the list, one past the last valid index.
size_t rootIndex(const World& w, const GameObject* o) {
    const auto& r = w.roots();
    return size_t(std::find(r.begin(), r.end(), o) - r.begin());
}

// The parameter is the stored level number, in and out of the playable range.
class LevelNumber : public LevelFixture, public ::testing::WithParamInterface<int> {};

TEST_P(LevelNumber, SetsUpTwoStopsOnlyForLevelsOneToFifteen) {
    const int level = GetParam();
    const bool playable = level >= 1 && level <= 15;
    prefs->setInt(PrefKeys::levelno, level);
    // The counter is static, so a value set here survives into start(). A level outside 1 to 15
    // must leave the 7 alone, while a playable one replaces it with its own 2.
    LevelManager::TotalsParking = 7;  // left from an earlier level scene
    start();

    EXPECT_EQ(objectiveDialog->activeSelf(), playable);
    int active = 0;
    for (GameObject* s : candidateStops) active += s->activeSelf() ? 1 : 0;
    EXPECT_EQ(active, playable ? 2 : 0);
    // Each drawn stop leaves the container, so three candidates less two drawn leave one child.
    // With no draw all three stay.
    EXPECT_EQ(stopContainer->childCount(), size_t(playable ? 1 : 3));
    EXPECT_EQ(LevelManager::TotalsParking, playable ? 2 : 7);
    EXPECT_EQ(LevelManager::lastparking.get() != nullptr, playable);
}

// The end of the range is exclusive, so levels -1 to 16 run: -1, 0 and 16 are the unplayable ones.
INSTANTIATE_TEST_SUITE_P(Levels, LevelNumber, ::testing::Range(-1, 17));

// The parameter seeds the world's random generator, which has to happen before start() makes the
// draw.
class StopDraw : public LevelFixture, public ::testing::WithParamInterface<uint64_t> {};

TEST_P(StopDraw, ThreeCandidatesGiveTwoDistinctStopsAndTheLastDrawnIsLastparking) {
    world.random().seed(GetParam());
    prefs->setInt(PrefKeys::levelno, 4);
    start();
    std::vector<GameObject*> drawn;
    for (GameObject* s : candidateStops)
        if (s->activeSelf()) drawn.push_back(s);
    // Fatal, because the lines below index both entries. Two active objects among the three
    // candidates also prove that the draw did not pick one stop twice.
    ASSERT_EQ(drawn.size(), 2u);
    for (GameObject* s : drawn) EXPECT_EQ(s->parent(), nullptr) << "a drawn stop leaves the container";
    GameObject* last = LevelManager::lastparking.get();
    ASSERT_TRUE(last == drawn[0] || last == drawn[1]);
    // The vector follows the order of the candidates, not of the draw, so the first drawn stop is
    // found as the one that is not lastparking.
    GameObject* first = drawn[0] == last ? drawn[1] : drawn[0];
    // Detached stops join the scene root in the order they were drawn.
    EXPECT_LT(rootIndex(world, first), rootIndex(world, last));
    EXPECT_EQ(LevelManager::TotalsParking, 2);
}

// Twelve seeds, 1 to 12, so that the order and the pair are checked for more than one draw.
INSTANTIATE_TEST_SUITE_P(Seeds, StopDraw, ::testing::Range<uint64_t>(1, 13));

TEST_F(LevelStart, ShowsTheCashAndClearsTheLevelFlagsButNotTheWheelChoice) {
    prefs->setInt(PrefKeys::cash, 2300);
    prefs->setInt(PrefKeys::levelno, 1);
    // Every flag starts out true, so a false one afterwards was cleared by the level start and is
    // not just a default.
    Constants::LevelOver = true;
    Constants::starttime = true;
    Constants::tiltcontrol = true;
    Constants::steercontrol = true;
    start();
    EXPECT_EQ(cashText->text, "2300");
    EXPECT_FALSE(Constants::LevelOver);
    EXPECT_FALSE(Constants::starttime);
    EXPECT_FALSE(Constants::tiltcontrol);
    EXPECT_TRUE(Constants::steercontrol);
}

TEST_F(LevelStart, ActivatesTheChosenBusAndHooksEverythingToIt) {
    prefs->setInt(PrefKeys::vehicle, 1);
    prefs->setInt(PrefKeys::levelno, 1);
    start();
    EXPECT_FALSE(buses[0]->activeSelf());
    EXPECT_TRUE(buses[1]->activeSelf());
    EXPECT_EQ(buses[1]->tag(), "Player");
    EXPECT_EQ(VehicleManager::vNo, 1);
    EXPECT_EQ(vehicleManager->vehiclenum, 1);
    // The minimap follows the bus itself, but the camera follows the first child of its campos
    // object.
    EXPECT_EQ(minimap->target.get(), buses[1]);
    EXPECT_EQ(follow->target.get(), buses[1]->find("campos")->child(0));
    EXPECT_EQ(controller->backlights.get(), buses[1]->find("backlights"));
    EXPECT_EQ(controller->carsignals.get(), buses[1]->find("carsignals"));
    // The stops switch on the passenger group of the chosen bus only.
    for (GameObject* s : drawnStops()) {
        // Passenger groups are indexed by bus number, so bus 1 needs group 1 on and group 0 off.
        EXPECT_FALSE(group(s, 0)->activeSelf());
        EXPECT_TRUE(group(s, 1)->activeSelf());
    }
}

class SoundsSetting : public LevelFixture, public ::testing::WithParamInterface<int> {};

TEST_P(SoundsSetting, OneSwitchesTheBusAudioOffFromTheFirstFrame) {
    prefs->setInt(PrefKeys::sounds, GetParam());
    start();
    // The setting reads the other way round from its name: 0 leaves the audio object active and 1
    // turns it off.
    EXPECT_EQ(bus()->find("Audio")->activeSelf(), GetParam() == 0);
}

INSTANTIATE_TEST_SUITE_P(Values, SoundsSetting, ::testing::Values(0, 1));

// With two buses the selection runs 1, 0, 1. A step moves the selection, the camera target and the
// controller's lights. The old bus stays active and tagged, and vNo and the minimap stay with the
// bus the level started with.
TEST_F(LevelStart, NextVehicleWrapsAndLeavesThePreviousBusAsItWas) {
    prefs->setInt(PrefKeys::vehicle, 1);
    start();
    vehicleManager->NextVehicle();
    EXPECT_EQ(vehicleManager->vehiclenum, 0);
    EXPECT_EQ(vehicleManager->selectedVehicle.get(), buses[0]);
    EXPECT_TRUE(buses[0]->activeSelf());
    EXPECT_EQ(buses[0]->tag(), "Player");
    EXPECT_EQ(follow->target.get(), buses[0]->find("campos")->child(0));
    EXPECT_EQ(controller->backlights.get(), buses[0]->find("backlights"));
    EXPECT_TRUE(buses[1]->activeSelf());
    EXPECT_EQ(buses[1]->tag(), "Player");
    EXPECT_EQ(VehicleManager::vNo, 1);
    EXPECT_EQ(minimap->target.get(), buses[1]);

    vehicleManager->NextVehicle();
    EXPECT_EQ(vehicleManager->vehiclenum, 1);
    EXPECT_EQ(vehicleManager->selectedVehicle.get(), buses[1]);
}

}  // namespace
}  // namespace sl::test
