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
    SL_FIELD(Handle<CameraController>, camcontrol);
    // Its children are the door leaves, each with an animator ("dooropen", "doorclose").
    SL_FIELD(ObjRef, doors);
    // The stop fill bar (hidden in the scene).
    SL_FIELD(Handle<Image>, parkingbar);
    SL_FIELD(ObjRef, vehicleControls);
    SL_FIELD(ObjRef, busdoorbtn);
    SL_FIELD(ObjRef, speedUpPassengerBtn);
    SL_FIELD(Handle<GameCompleteScript>, gamecond);
    // Wrong-way warning.
    SL_FIELD(ObjRef, TurnArround);
    SL_FIELD(Handle<GameControler>, controller);
    SL_FIELD(Handle<SoundManager>, sound);

    // The bus's "passengers" child: boarded figures ride under it.
    SL_FIELD(ObjRef, passengers, optional());
    // Inside a direction gate that was entered the right way.
    SL_FIELD(bool, checkDirection) = false;
    // Marker contacts begun minus ended while counting.
    SL_FIELD(int, parkcount) = 0;
    // The stop of the last marker counted.
    SL_FIELD(ObjRef, parkingobj, optional());
    // The bay is held; the fill bar runs. Only a bus that has counted a stop's markers holds one.
    SL_FIELD(bool, parkingcomplete,
             accepts(&BusWorking::canHoldBay, "True only once the bus has counted a stop's bay markers")) = false;
    // Stops served in this level.
    SL_FIELD(int, taskTotal) = 0;
    // The served stop's "passengers" child.
    SL_FIELD(ObjRef, stationPassengers, optional());
    // Figures picked at the current stop.
    SL_FIELD(int, rand) = 0;
    // Figures that entered the bus during the current boarding window.
    SL_FIELD(int, passengersTotalCount) = 0;
    // The boarding window is open.
    SL_FIELD(bool, nowPassengers) = false;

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
    bool canHoldBay(bool held) const { return !held || bool(parkingobj); }
    void completeStop();
    void pickPassengers();
    void endBoarding();
    void setDoors(bool open);

    Subscription doorSub_;
};

}  // namespace sl
