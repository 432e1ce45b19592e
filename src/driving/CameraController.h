#pragma once
// Switches the main camera between the current bus's camera positions (the children of its
// "campos" object): follow targets, and the camera mounted on the bus as view 1. The level logic
// asks for the door view while passengers board and the turning view after a completed parking;
// the view the player chose is kept and restored afterwards.

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace sl {

class SmoothFollow1;

class CameraController : public Component {
public:
    SL_FIELD(Handle<SmoothFollow1>, smooth);

private:
    // The view chosen with the camera button; kept for the whole scene, also across bus changes.
    SL_FIELD(int, camnum) = 0;
    // The current bus's "campos" child.
    SL_FIELD(ObjRef, campositions, optional());
    SL_FIELD(bool, rotatecam) = false;

public:
    // Degrees per second of game time of the turning view.
    static constexpr float kTurnRate = 35;

    void SetDefaultCam(GameObject* obj);
    void CamBtnClick();
    void ResetCamPosition();
    void SetDoorCam();
    void RotateCam(GameObject* obj);
    void RotateCamAround();
    void CamPosForPassengers(GameObject* obj);
    void cambtnpressed(GameObject* obj);
    void cambtnUnpressed(GameObject* obj);

    void onFrame() override;

private:
    void follow(GameObject* t, float distance, float height);
    void useMountedCamera(bool on);
    void stopTurning();
    bool hasCameras(const char* op);
    GameObject* camerasOf(GameObject* bus, const char* op);

    // Camera position 0 while the turning view turns it, and its rotation before that.
    ObjRef turning_;
    Quat turningFrom_;
};

}  // namespace sl
