// The scene validator over every shipped scene, and over copies of the level scene broken in the
// ways a level designer could break it: each breach must be reported on the right object.

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "LevelSceneFixture.h"
#include "level/PassengerController.h"
#include "level/SceneIndex.h"
#include "platform/anim/Animator.h"
#include "platform/core/World.h"
#include "platform/movers/WaypointMover.h"
#include "platform/movers/WaypointPath.h"
#include "platform/validate/SceneValidator.h"

namespace sl::test {
namespace {

// Gives one indented line per breach, so a failing assertion shows the validator's whole result.
// An empty vector gives an empty string.
std::string listed(const std::vector<Breach>& breaches) {
    std::string s;
    for (const Breach& b : breaches) s += "  " + describe(b) + "\n";
    return s;
}

// Unregistered scene indexes are printed and skipped rather than failed, so scenes can be
// registered one at a time without turning this test red.
TEST(SceneValidation, EveryShippedSceneIsClean) {
    int built = 0;
    for (int scene = 0; scene < kShippedSceneCount; ++scene) {
        if (!SceneRegistry::find(scene)) {
            std::cout << "scene " << scene << " is not registered yet; not validated\n";
            continue;
        }
        ++built;
        const auto breaches = validateScene(scene);
        EXPECT_TRUE(breaches.empty()) << "scene " << scene << ":\n" << listed(breaches);
    }
    // A skipped index makes no assertion, so with an empty registry the loop alone would pass.
    // This floor keeps the test from succeeding without having checked anything.
    EXPECT_GE(built, 2) << "the level scenes at least must be registered";
}

// GoogleTest builds a new fixture object for each case and SetUp loads the level again, so one
// case's damage can't reach the next. The lookups are public because the breakage lambdas call
// them from outside the class.
class BrokenLevel : public LevelSceneFixture {
public:
    void SetUp() override { load(kDayLevelScene, 0); }

    GameObject* stop(const std::string& name) const { return stopContainer()->find(name); }
    // Picks a bus by child order. The expected texts rely on that order matching the names: child
    // 2 has to be the bus reported as "Bus2".
    GameObject* busAt(int i) const { return world.findPath("Vehicles")->child(size_t(i)); }
    GameObject* traffic(const std::string& name) const { return world.findPath("Traffic/" + name); }
};

// One edit to the loaded world and the breach it must cause. The path is compared in full and the
// message as a substring, and both must match on the same breach.
struct Breakage {
    const char* what;
    std::function<void(BrokenLevel&)> breakIt;
    const char* path;     // where the breach must be reported
    const char* message;  // a part of its message
};

// GoogleTest calls this when it prints a parameter; without it the struct would appear as raw
// bytes.
void PrintTo(const Breakage& b, std::ostream* os) { *os << b.what; }

class BrokenLevelCases : public BrokenLevel, public ::testing::WithParamInterface<Breakage> {};

TEST_P(BrokenLevelCases, BreachIsReportedOnItsObject) {
    const Breakage& c = GetParam();
    // A breach that was there beforehand could satisfy the search below without the edit having
    // done anything, so the scene must start with none. The second validateWorld call runs only on
    // failure, to fill the message.
    ASSERT_TRUE(validateWorld(world).empty()) << "the unbroken scene is not clean:\n" << listed(validateWorld(world));
    c.breakIt(*this);
    const auto breaches = validateWorld(world);
    bool found = false;
    // Other breaches may appear beside the expected one, because a single edit can upset more than
    // one check.
    for (const Breach& b : breaches)
        found = found || (b.path == c.path && b.message.find(c.message) != std::string::npos);
    EXPECT_TRUE(found) << c.what << ": expected at " << c.path << " \"" << c.message << "\", got:\n"
                       << listed(breaches);
}

// The path names the object the validator reports on, which may be a parent of the edited one: a
// missing "campos" is reported on "/Vehicles" with the bus in the message, while wrong lamp order
// is reported on "/Vehicles/Bus1" itself.
const Breakage kBreakages[] = {
    {"a bus without camera positions", [](BrokenLevel& l) { l.busAt(2)->find("campos")->setName("cameras"); },
     "/Vehicles", "\"Bus2\" has no child \"campos\""},
    {"a bus with only five camera positions",
     [](BrokenLevel& l) { l.busAt(1)->find("campos")->child(5)->setParent(l.busAt(1)); }, "/Vehicles",
     "fewer than 6 camera positions"},
    {"a stop without bay markers",
     [](BrokenLevel& l) {
         GameObject* bay = l.stop("Library")->child(1);
         // Loops over a copy of the child list, because unparenting a marker takes it out of the
         // bay's own list during the loop.
         for (GameObject* m : std::vector<GameObject*>(bay->children()))
             if (m->tag().starts_with("park")) m->setParent(nullptr);
     },
     "/LevelManager", "\"Library\" has no bay marker tagged \"park1\""},
    {"a stop turned against the traffic",
     [](BrokenLevel& l) {
         // A half turn about the vertical axis reverses the heading. The expected text is the same
         // as for a stop off the road, so the lane check has to cover direction as well as place.
         l.stop("Market")->rotate({0, 180, 0});
     },
     "/LevelManager", "\"Market\" bay is not in a lane"},
    {"a stop moved off the road",
     [](BrokenLevel& l) {
         // Shifts the stop by 40 along x and leaves its rotation alone, so here the place is wrong
         // and not the heading.
         l.stop("Park")->translate({40, 0, 0});
     },
     "/LevelManager", "\"Park\" bay is not in a lane"},
    {"a bay marker outside the gate",
     [](BrokenLevel& l) { l.stop("Station")->child(1)->child(0)->translate(l.stop("Station")->forward() * 12); },
     "/LevelManager", "\"Station\" bay marker \"park1\" lies outside the direction gate"},
    {"indicator lamps in the wrong order",
     [](BrokenLevel& l) { l.busAt(1)->find("carsignals")->child(1)->setSiblingIndex(0); }, "/Vehicles/Bus1",
     "\"carsignals\" child 0 is not on the right side"},
    {"a door leaf without its animator",
     [](BrokenLevel& l) {
         GameObject* leaf = l.busAt(0)->find("Doors/FrontDoor");
         // The leaf object itself stays, so the breach must come from the missing component and
         // not from a missing door.
         leaf->destroyComponent(leaf->getComponent<Animator>());
     },
     "/Vehicles/Bus0", "door leaf \"FrontDoor\" has no animator"},
    {"a passenger group of two",
     [](BrokenLevel& l) {
         // Figures are detached from the front until two are left, one below the three required. A
         // group of five would lose three.
         GameObject* g = l.stop("Hospital")->find("passengers")->child(0);
         while (g->childCount() > 2) g->child(0)->setParent(nullptr);
     },
     "/Parkings/Hospital", "holds fewer than 3 figures"},
    {"a figure whose path never seats it",
     [](BrokenLevel& l) {
         GameObject* f = l.stop("University")->find("passengers")->child(3)->child(0);
         // Empties the events at index 4 but keeps the waypoint, so the path still exists and just
         // the SitNow call is gone.
         f->getComponent<WaypointMover>()->path->events(4).clear();
     },
     "/Parkings/University/passengers/Bus3/Passenger0", "no waypoint event calling SitNow"},
    {"two traffic cars placed on one spot",
     [](BrokenLevel& l) {
         GameObject* car = l.traffic("Car 1");
         GameObject* van = l.traffic("Van 0");
         // Two units ahead of the van and with the same rotation, the car stands lengthwise inside
         // it. The breach is expected on the car and names the van.
         car->setPosition(van->position() + van->forward() * 2.0f);
         car->setRotation(van->rotation());
     },
     "/Traffic/Car 1", "starts overlapping \"/Traffic/Van 0\""},
};

INSTANTIATE_TEST_SUITE_P(Content, BrokenLevelCases, ::testing::ValuesIn(kBreakages),
                         [](const ::testing::TestParamInfo<Breakage>& info) {
                             // Test names may hold only letters, digits and underscores, and the
                             // descriptions contain spaces, so the index is used. Inserting a row
                             // renumbers the cases after it.
                             return "Case" + std::to_string(info.index);
                         });

}  // namespace
}  // namespace sl::test
