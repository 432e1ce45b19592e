#pragma once
// A small level scene, for tests of level play and of whatever runs inside a level.
//
// What the level scene builds, the fixture builds with the same content builders: the in-level
// interface (controller, controls, HUD, dialogs, map), the cameras, the sound manager, and the
// buses (two of the catalogue's, under the VehicleManager). The stops are the fixture's own, small
// and fixed for the tests: candidate stops under the stop container, each with its direction gate
// (child 0), its bay with four markers (child 1), the leaving figures' target (child 2), passenger
// groups for both buses (3 figures for bus 0, 4 for bus 1) with their paths, and a
// PassengersPAthSettig. Their components are wired through the fields their classes register, by
// name (support/FieldWiring.h), as the validator and the scripts see them, so a field renamed or
// left unregistered fails the fixture rather than drifting from the game.
//
// The fixture builds the scene but does not run a frame: set preferences first, then start().
// One frame is one physics step (0.02 s of game time at time scale 1).
//
// Stop geometry, in the stop's own space (forward +z): the bay centre is the stop's origin, the
// markers stand at (±1, 1, ±5), the gate spans z −18..+8 and x ±4. A bus parked at the origin,
// facing +z, touches all four markers; one placed at z = −12 is inside the gate only.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "content/LevelUi.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace sl {

class BusWorking;
class CameraController;
class Constants;
class GameCompleteScript;
class GameControler;
class Image;
class LevelManager;
class Minimap;
class PassengerController;
class PhysicsWorld;
class Preferences;
class SimulatedAdNetwork;
class SmoothFollow1;
class SoundManager;
class SteeringWheel;
class Text;
class TimeerScript;
class VehicleManager;
class WaypointMover;

namespace test {

class LevelFixture : public ::testing::Test {
protected:
    static constexpr int kCandidateStops = 3;
    static constexpr int kBuses = 2;
    static constexpr double kFrame = 0.02;

    LevelFixture();
    ~LevelFixture() override;

    // The level's first frame (set-up), after preferences have been written.
    void start();
    void frame() { world.runFrame(kFrame); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Runs frames until `done` holds, at most `limit`; true when it held.
    bool runUntil(const std::function<bool()>& done, int limit = 3000);

    // ---- the bus
    // The active bus (the VehicleManager's selected one).
    GameObject* bus() const;
    BusWorking* busWorking() const;
    // Puts the active bus at `pos` facing `yawDeg` (0 = +z), at rest.
    void placeBus(Vec3 pos, float yawDeg = 0);
    // Puts the active bus at `along` metres on the stop's forward axis from its bay centre,
    // turned `yawDeg` from the stop's heading.
    void placeBusAtStop(GameObject* stop, float along, float yawDeg = 0);
    // Through the gate the right way, then into the bay: one physics step inside the gate
    // before the markers are touched.
    void driveIntoBay(GameObject* stop);
    // Out of the gate and the bay, well clear of the stop.
    void leaveStop(GameObject* stop);

    // ---- stops
    // The stops the level set-up drew (active, no longer under the container), in draw order
    // as far as it is known: the last one is LevelManager.lastparking.
    std::vector<GameObject*> drawnStops() const;
    GameObject* gate(GameObject* stop) const { return stop->child(0); }
    GameObject* marker(GameObject* stop, int i) const { return stop->child(1)->child(size_t(i)); }
    GameObject* group(GameObject* stop, int busIndex) const;
    std::vector<PassengerController*> figures(GameObject* stop, int busIndex) const;
    // One more waiting figure, with its path, at the end of the stop's group for that bus.
    PassengerController* addFigure(GameObject* stop, int busIndex);

    // A tap on a button as the player makes it: pointer down, up, click.
    void press(GameObject* button);
    // Pointer down only: the button is held until released.
    void hold(GameObject* button);
    void release(GameObject* button);

    World world;
    Preferences* prefs = nullptr;
    PhysicsWorld* physics = nullptr;
    SimulatedAdNetwork* ads = nullptr;

    // Scene objects and components.
    GameObject* canvas = nullptr;
    GameObject* controls = nullptr;
    GameObject* objectiveDialog = nullptr;
    GameObject* controlDialog = nullptr;
    GameObject* pauseDialog = nullptr;
    GameObject* levelCompleteDialog = nullptr;
    GameObject* levelFailDialog = nullptr;
    GameObject* timeUpDialog = nullptr;
    GameObject* rateUsDialog = nullptr;
    GameObject* doorButton = nullptr;
    GameObject* speedUpButton = nullptr;
    GameObject* turnAround = nullptr;
    GameObject* stopContainer = nullptr;
    GameObject* water = nullptr;
    Image* parkingBar = nullptr;
    Text* cashText = nullptr;
    Text* timeText = nullptr;
    std::vector<GameObject*> buses;
    std::vector<GameObject*> candidateStops;

    Constants* constants = nullptr;
    LevelManager* levelManager = nullptr;
    VehicleManager* vehicleManager = nullptr;
    GameControler* controller = nullptr;
    CameraController* camera = nullptr;
    SmoothFollow1* follow = nullptr;
    SoundManager* sound = nullptr;
    SteeringWheel* steeringWheel = nullptr;
    TimeerScript* timer = nullptr;
    GameCompleteScript* result = nullptr;
    Minimap* minimap = nullptr;

private:
    LevelUi ui_;

    void buildInterface();
    void buildBuses();
    GameObject* buildBus(int index);
    void buildStops();
    GameObject* buildStop(int index, Vec3 pos);
    void buildGroup(GameObject* groups, int busIndex, int count);
};

}  // namespace test
}  // namespace sl
