#pragma once
// A computer player: from the boot scene through the menus into a level, then it drives the bus
// to each drawn stop and serves it, using only what a person uses — taps on the on-screen
// buttons and pedals (and closing full-screen ads). It reads the scene to decide, never moves
// the bus itself.

#include <functional>
#include <string>
#include <vector>

#include "content/AutoplayRoute.h"
#include "content/AutoplayTouch.h"
#include "content/MapLayout.h"
#include "platform/core/Handle.h"

namespace sl {

class World;
class GameObject;

class Autoplay {
public:
    enum class Status { Running, Complete, Failed };

    struct Options {
        int level = 1;
        bool night = false;
        double timeLimit = 600;  // real seconds
        // The pace on open road, km/h; 0 for its own calm pace. A lower one plays the careful
        // driver the level's clock is laid out for.
        float topSpeedKmh = 0;
        // The stops to serve instead of the level's own draw (names of candidate stops): the
        // others leave the stop container before the level draws, so it draws these two.
        std::vector<std::string> stops;
    };

    Autoplay(World& world, MapLayout map, Options options, std::function<void(const std::string&)> report);

    // Decides and taps for one frame; call before each World::runFrame.
    Status step();
    const std::string& failure() const { return failure_; }

private:
    enum class Phase { Menus, Dialogs, Drive, AtStop, Boarding, Finishing };

    void menus();
    void dialogs();
    void drive();
    // The way to `targetStop_` from where the bus stands, along the roads or straight along the
    // bay's line into the bay; the bus is at the start of it.
    bool planRoute();
    void planStraightIn();
    void steerAndPedal(float steer, float targetSpeed);
    // Drives the three-point turn at a dead end once the bus is there; false when there is none.
    bool turnBack(Vec3 p, Vec3 fwd, float v);
    void milestone(const std::string& text);
    // Takes every candidate stop not named in the options out of the level's draw.
    void keepOnlyChosenStops();
    void fail(const std::string& why);
    std::vector<GameObject*> activeStops() const;

    World& world_;
    MapLayout map_;
    Options options_;
    std::function<void(const std::string&)> report_;
    AutoplayTouch touch_;  // the fingers on the on-screen controls
    bool trace_ = false;   // STOPLINE_AUTOPLAY_TRACE: a line a second on how the drive goes
    Status status_ = Status::Running;
    std::string failure_;
    Phase phase_ = Phase::Menus;
    int lastScene_ = -1;
    int servedSeen_ = 0;  // stops served so far, as the bus logic counts them
    int stuckFrames_ = 0;
    int reparkBacking_ = 0;  // backing up out of a bay it stands in askew
    ObjRef targetStop_;
    AutoplayRoute route_;  // the way to `targetStop_`
    // How far through turning back at the next dead end it is: the leg (0 before the first), the
    // frames in it, and where the bus stood at the last look (once a second) whether it still moves.
    int turnStage_ = 0;
    int turnFrames_ = 0;
    Vec3 turnFrom_;
    std::string blockedBy_;  // what the look-ahead ray last saw in the way
    // Something standing in the way that does not move off: where it stood when first seen, and
    // for how many frames. Once it has waited long enough the bus backs up and the path is bent
    // round it (`bypass_`), and the ray no longer stops for it until it is behind the bus.
    ObjRef obstacle_;
    Vec3 obstacleAt_;
    int obstacleFrames_ = 0;
    ObjRef bypass_;
    int bypassBacking_ = 0;
    int blockedFrames_ = 0;  // wanting to move but standing still
    Vec3 stallFrom_;         // where the bus stood when it last covered a metre
    int backingFrames_ = 0;  // reversing out of a jam
    int stuckCount_ = 0;     // jams in a row at about `stuckAt_`
    Vec3 stuckAt_;
    bool replan_ = false;  // plan the path afresh once the backing is done
    size_t pathIndex_ = 0;
    float steerAccum_ = 0;
    // The bus, looked up again only once it is gone, switched off or no longer tagged: a search of
    // every object in the level twice a frame showed up in the frame's cost.
    GameObject* playerBus();
    ObjRef bus_;
};

}  // namespace sl
