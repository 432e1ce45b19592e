#pragma once
// The level controller on the in-level interface. Its driving half turns the on-screen pedals,
// brake, gear and steering buttons into the four inputs of the player's bus adapter; its other
// half runs the in-level buttons: control-mode dialog, pause, restart, indicators, horn, radio,
// door and speed-up.

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "platform/core/StaticEvent.h"

namespace sl {

class SoundManager;
class TimeerScript;
class VehicleInputAdapter;

class GameControler : public Component {
private:
    // The adapter of the player's bus; set by setDefaultControls.
    Handle<VehicleInputAdapter> vehiclecontrols;

public:
    // Brake button of wheel and buttons modes, and the one shown in tilt mode.
    ObjRef originalBreak;
    ObjRef fakeBreak;
    // Shown only with automatic transmission.
    ObjRef HandBreak;
    // Visible means drive is selected; its parent is the gear selector.
    ObjRef gearDrive;
    // Visible means reverse is selected.
    ObjRef gearReverse;
    // The two buttons of the two-button gear layout.
    ObjRef gearDriveActive;
    ObjRef gearReverseActive;
    ObjRef controldialoge;
    ObjRef steercontrols;
    ObjRef steerWheelUI;
    Handle<SoundManager> sound;
    // Brake lamps of the player's bus; found by setDefaultControls.
    ObjRef backlights;
    // Indicator lamps of the player's bus (child 0 right, child 1 left); found by setDefaultControls.
    ObjRef carsignals;
    ObjRef pauseDialoge;
    ObjRef ObjectiveDialoge;
    ObjRef leftSignalActiveBtn;
    ObjRef rightSignalActiveBtn;
    ObjRef parkingSignalActiveBtn;

    // Raised by the door button with the new door toggle; the bus and the passengers listen.
    static StaticEvent<bool> door;
    // The sound manager's door-opening sound listens here.
    static StaticEvent<bool> BusDoorEvent;

private:
    // Indicator toggle shared by the three indicator buttons.
    bool isactive = false;
    // True between pause and resume: a mode choice then leaves the countdown alone.
    bool isGamePause = false;

public:
    Handle<TimeerScript> timersScript;
    ObjRef rateUsDialoge;
    ObjRef busdoorbtn;

private:
    // Door toggle; alternates across all stops of the level.
    bool temp = false;

public:
    // Lets the class registry reach the private fields.
    struct Registration;

    // ---- driving
    void setDefaultControls(GameObject* obj);
    void RaceButtonPressed();
    void RaceButtonReleased();
    void ReverseButtonPressed();
    void ReverseButtonReleased();
    void BreakButtonPressed();
    void BreakButtonReleased();
    void LeftButtonPressed(GameObject* obj);
    void LeftButtonReleased(GameObject* obj);
    void RightButtonPressed(GameObject* obj);
    void RightButtonReleased(GameObject* obj);
    void DriveGearPress(GameObject* obj);
    void ReverseGearPress(GameObject* obj);
    void DriveGearActivePress(GameObject* obj);
    void ReverseActivePress(GameObject* obj);
    void ButtonReleased(GameObject* obj);
    void CameraSwitchPressed(GameObject* obj);
    void CameraSwitchReleased(GameObject* obj);
    void NosButtonPressed();
    void NosButtonReleased();

    // ---- in-level buttons
    void PauseButtonClicked(GameObject* obj);
    void ResumeButtonClicked(GameObject* obj);
    void RestartButtonClicked(GameObject* obj);
    void NextLevelButtonClicked(GameObject* obj);
    void MainMenuClicked(GameObject* obj);
    void objectiveok();
    void HornBtnClick(GameObject* obj);
    void HornBtnOff(GameObject* obj);
    void radiobtn();
    void leftSignal(GameObject* btn);
    void rightSignal(GameObject* btn);
    void ParkingSignal(GameObject* btn);
    void ResetSignalLights();
    void BusDoor();
    void SpeedUpPassenger(float speed);
    void SpeedUpReleased(float speed);
    void feedBack(GameObject* obj);
    void RateUs_IlikeIt();
    void RateUs_NotNow();
    void TiltControl();
    void SteeringControl();
    void ButtonControl();

    // Blinks `temp` and the highlight `signalbtn` once (0.3 s on, 0.5 s off), then starts itself
    // afresh.
    Routine Signalactivated(ObjRef temp, ObjRef signalbtn);

    void onStart() override;
    void onFrame() override;

private:
    int transmission() const;
    VehicleInputAdapter* input(const char* op);
    void setBrakeLamps(bool on);
};

}  // namespace sl
