#pragma once
// The in-level interface of the day and night scenes: the level controller with its on-screen
// driving controls, the HUD (timer, cash, stop bar, speedometer, minimap), the door and speed-up
// buttons, and the dialogs (objective, control mode, pause, the three results, rate us).
// Built before the buses, which are wired to what it returns.

#include "platform/core/Handle.h"

namespace sl {

class World;
class GameObject;
class CameraController;
class GameCompleteScript;
class GameControler;
class Image;
class MapLayout;
class MapManager;
class Minimap;
class RouteGuide;
class BackOnRoad;
class SoundManager;
class SteeringWheel;
class Text;
class TimeerScript;

struct LevelUi {
    GameObject* canvas = nullptr;
    GameControler* controller = nullptr;
    TimeerScript* timer = nullptr;
    GameCompleteScript* result = nullptr;
    // Root of the on-screen driving controls, hidden while the bus stands at a stop.
    GameObject* controls = nullptr;
    Image* parkingBar = nullptr;
    GameObject* doorButton = nullptr;
    GameObject* speedUpButton = nullptr;
    GameObject* turnAround = nullptr;
    GameObject* hintPanel = nullptr;
    GameObject* objectiveDialog = nullptr;
    Text* cashText = nullptr;
    SteeringWheel* wheel = nullptr;
    Image* needle = nullptr;
    Text* speedText = nullptr;
    Minimap* minimap = nullptr;
    Minimap* fullMap = nullptr;
    MapManager* map = nullptr;
    RouteGuide* route = nullptr;
    BackOnRoad* backOnRoad = nullptr;
};

// The main camera with its follow behaviour, the camera controller and the top-down map camera.
struct LevelCameras {
    GameObject* mainCamera = nullptr;
    GameObject* mapCamera = nullptr;
    CameraController* controller = nullptr;
};

LevelCameras buildLevelCameras(World& w);
SoundManager* buildLevelSound(World& w);
LevelUi buildLevelUi(World& w, SoundManager& sound, const LevelCameras& cameras);
// Hands the route guide the city's roads and the candidate stops under `stops`.
void connectRouteGuide(const LevelUi& ui, const MapLayout& map, GameObject* stops);

namespace levelui {
// The dialogs of the level; called by buildLevelUi once the controller exists.
void buildDialogs(World& w, LevelUi& ui);
}  // namespace levelui

}  // namespace sl
