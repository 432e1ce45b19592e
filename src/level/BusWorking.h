#pragma once
// The bus-stop logic every bus carries: bay detection through the stop's direction gate and
// markers, the fill bar, handing the bus over to the door view, boarding and handing control
// back. Also fails the level on water.

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/StaticEvent.h"

namespace sl {

class CameraController;
class GameCompleteScript;
class GameControler;
class Image;
class SoundManager;

class BusWorking : public Component {
public:
    Handle<CameraController> camcontrol;
    // Its children are the door leaves, each with an animator ("dooropen", "doorclose").
    ObjRef doors;
    // The stop fill bar (hidden in the scene).
    Handle<Image> parkingbar;
    ObjRef vehicleControls;
    ObjRef busdoorbtn;
    ObjRef speedUpPassengerBtn;
    Handle<GameCompleteScript> gamecond;
    // Wrong-way warning.
    ObjRef TurnArround;
    Handle<GameControler> controller;
    Handle<SoundManager> sound;

    // The bus's "passengers" child: boarded figures ride under it.
    ObjRef passengers;
    // Inside a direction gate that was entered the right way.
    bool checkDirection = false;
    // Marker contacts begun minus ended while counting.
    int parkcount = 0;
    // The stop of the last marker counted.
    ObjRef parkingobj;
    // The bay is held; the fill bar runs.
    bool parkingcomplete = false;
    // Stops served in this level.
    int taskTotal = 0;
    // The served stop's "passengers" child.
    ObjRef stationPassengers;
    // Figures picked at the current stop.
    int rand = 0;
    // Figures that entered the bus during the current boarding window.
    int passengersTotalCount = 0;
    // The boarding window is open.
    bool nowPassengers = false;

    // Figures seated during the current boarding window.
    static int passengerSittingCount;

    // Door event: true at a pick-up stop, false at a drop-off stop.
    void OpenDoor(bool open);
    void BackToControls();
    void GameComplete();

    void onEnable() override;
    void onDisable() override;
    void onStart() override;
    void onFrame() override;
    void onTriggerBegin(const Contact& c) override;
    void onTriggerEnd(const Contact& c) override;

private:
    void completeStop();
    void pickPassengers();
    void endBoarding();
    void setDoors(bool open);

    Subscription doorSub_;
};

}  // namespace sl
