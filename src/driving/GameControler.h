#pragma once
// The level controller on the in-level interface. Its driving half turns the on-screen pedals,
// brake, gear and steering buttons into the four inputs of the player's bus adapter; its other
// half runs the in-level buttons: control-mode dialog, pause, restart, indicators, horn, radio,
// door and speed-up.

#include "driving/PedalLatch.h"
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
    SL_FIELD(Handle<VehicleInputAdapter>, vehiclecontrols, optional());

public:
    // Brake button of wheel and buttons modes, and the one shown in tilt mode.
    SL_FIELD(ObjRef, originalBreak);
    SL_FIELD(ObjRef, fakeBreak);
    // Shown only with automatic transmission.
    SL_FIELD(ObjRef, HandBreak);
    // Visible means drive is selected; its parent is the gear selector.
    SL_FIELD(ObjRef, gearDrive);
    // Visible means reverse is selected.
    SL_FIELD(ObjRef, gearReverse);
    // The two buttons of the two-button gear layout.
    SL_FIELD(ObjRef, gearDriveActive);
    SL_FIELD(ObjRef, gearReverseActive);
    SL_FIELD(ObjRef, controldialoge);
    SL_FIELD(ObjRef, steercontrols);
    SL_FIELD(ObjRef, steerWheelUI);
    SL_FIELD(Handle<SoundManager>, sound);
    // Brake lamps of the player's bus; found by setDefaultControls.
    SL_FIELD(ObjRef, backlights, optional());
    // Indicator lamps of the player's bus (child 0 right, child 1 left); found by setDefaultControls.
    SL_FIELD(ObjRef, carsignals, optional());
    SL_FIELD(ObjRef, pauseDialoge);
    SL_FIELD(ObjRef, ObjectiveDialoge);
    SL_FIELD(ObjRef, leftSignalActiveBtn);
    SL_FIELD(ObjRef, rightSignalActiveBtn);
    SL_FIELD(ObjRef, parkingSignalActiveBtn);

    // Raised by the door button with the new door toggle; the bus and the passengers listen.
    static StaticEvent<bool> door;
    // The sound manager's door-opening sound listens here.
    static StaticEvent<bool> BusDoorEvent;

private:
    // Indicator toggle shared by the three indicator buttons.
    SL_FIELD(bool, isactive) = false;
    // True between pause and resume: a mode choice then leaves the countdown alone.
    SL_FIELD(bool, isGamePause) = false;

public:
    SL_FIELD(Handle<TimeerScript>, timersScript);
    SL_FIELD(ObjRef, rateUsDialoge);
    SL_FIELD(ObjRef, busdoorbtn);

private:
    // Door toggle; alternates across all stops of the level.
    SL_FIELD(bool, temp) = false;

public:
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
    // The level waits for a player who has gone (focus lost, a hidden tab, the phone held
    // upright): paused as the pause button does, without its interstitial or click, so the
    // pause dialog is there on return. Only while driving: before the control mode is chosen
    // and after the level is over nothing runs down.
    void PauseWhileAway();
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
    void onFocus(bool focused) override;

private:
    int transmission() const;
    VehicleInputAdapter* input(const char* op);
    void setBrakeLamps(bool on);

    // Mouse clicks latch the pedals (see PedalLatch). A press first lets go of any other latched
    // pedal; true when the press only let go of its own latched pedal.
    bool pedalPressed(PedalLatch::Pedal p);
    // True when the release leaves the pedal down.
    bool pedalStaysDown(PedalLatch::Pedal p);
    void letGo(PedalLatch::Pedal p);
    void checkLatchedPedals();

    PedalLatch latch_;
};

}  // namespace sl
