/*
 * Points one follow camera at the children of a bus's "campos" object, or switches to the camera
 * mounted there. SetDefaultCam or RotateCam has to supply a bus first; until then the view changes
 * log a warning and do nothing. The button steps `camnum` and ResetCamPosition applies it. The
 * door and turning views leave `camnum` alone, so a later ResetCamPosition brings the chosen view
 * back.
 */
#include "driving/CameraController.h"

#include <string>

#include "driving/CameraLens.h"
#include "driving/SmoothFollow1.h"
#include "platform/core/DebugLog.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/ui/ButtonScale.h"
#include "platform/ui/Camera.h"

namespace sl {

namespace {
// Child indexes under "campos", so the order of those children matters. The button cycle runs over
// all children, including the door and turning positions.
constexpr size_t kDefaultView = 0;
constexpr size_t kMountedView = 1;
constexpr size_t kTurningView = 4;
constexpr size_t kDoorView = 5;
}  // namespace

namespace {
// Used for a target without a CameraLens, so the previous view's lens does not stay on.
constexpr float kPlainFieldOfView = 60;

// The follow camera takes the lens of the position it follows.
void takeLens(SmoothFollow1& smooth, const GameObject* target) {
    auto* cam = smooth.gameObject().getComponent<Camera>();
    if (!cam) return;
    const auto* lens = target ? target->getComponent<CameraLens>() : nullptr;
    cam->fieldOfView = lens ? lens->fieldOfView : kPlainFieldOfView;
}
}  // namespace

void CameraController::follow(GameObject* t, float distance, float height) {
    smooth->target = t;
    smooth->distance = distance;
    smooth->height = height;
    takeLens(*smooth, t);
}

// Exactly one of the two cameras is left on. Needs `campositions` to be set.
void CameraController::useMountedCamera(bool on) {
    smooth->gameObject().setActive(!on);
    campositions->child(kMountedView)->setActive(on);
}

// A script or a stray binding can reach these before a bus is hooked up, or hand them an object
// that is no bus: the camera then stays where it is.
bool CameraController::hasCameras(const char* op) {
    if (campositions) return true;
    world().log().warn(std::string("CameraController.") + op + " ignored: no bus camera positions yet");
    return false;
}

GameObject* CameraController::camerasOf(GameObject* bus, const char* op) {
    GameObject* cams = bus ? bus->find("campos") : nullptr;
    if (!cams) world().log().warn(std::string("CameraController.") + op + " ignored: not a bus with camera positions");
    return cams;
}

void CameraController::SetDefaultCam(GameObject* obj) {
    GameObject* cams = camerasOf(obj, "SetDefaultCam");
    if (!cams) return;
    // Works through `turning_`, not `campositions`, so the position that was turning is restored
    // even if it belongs to the previous bus.
    stopTurning();
    campositions = cams;
    follow(campositions->child(kDefaultView), 7, 2);
}

void CameraController::CamBtnClick() {
    if (!hasCameras("CamBtnClick")) return;
    // The count is made an int before the subtraction: with no children the limit is -1 and the
    // index goes to 0, where an unsigned count would wrap. With six children the views run 0 to 5,
    // then 0 again.
    if (camnum < int(campositions->childCount()) - 1)
        ++camnum;
    else
        camnum = 0;
    ResetCamPosition();
}

void CameraController::ResetCamPosition() {
    if (!hasCameras("ResetCamPosition")) return;
    stopTurning();
    if (camnum == int(kMountedView)) {
        useMountedCamera(true);
        return;
    }
    smooth->distance = 7;
    smooth->height = 3;
    useMountedCamera(false);
    smooth->target = campositions->child(size_t(camnum));
    takeLens(*smooth, smooth->target.get());
}

void CameraController::SetDoorCam() {
    if (!hasCameras("SetDoorCam")) return;
    stopTurning();
    useMountedCamera(false);
    follow(campositions->child(kDoorView), 10, 3);
}

void CameraController::RotateCam(GameObject* obj) {
    GameObject* cams = camerasOf(obj, "RotateCam");
    if (!cams) return;
    // Has to run before `campositions` changes, or the mounted camera of the previous bus would
    // stay on.
    if (campositions) useMountedCamera(false);
    campositions = cams;
    follow(campositions->child(kTurningView), 7, 3);
    // Set before the invoke because RotateCamAround checks it. If another view is chosen before
    // the call arrives, stopTurning clears the flag and nothing turns.
    rotatecam = true;
    invoke("RotateCamAround", 0);
}

// Turns camera position 0 from now on, every frame, until another view is chosen; that view
// then finds position 0 as it was, so the default view is behind the bus again.
void CameraController::RotateCamAround() {
    // A repeated call must not save the half-turned rotation as the one to restore.
    if (!rotatecam || turning_ || !campositions) return;
    turning_ = campositions->child(kDefaultView);
    turningFrom_ = turning_->localRotation();
}

void CameraController::stopTurning() {
    rotatecam = false;
    if (turning_) turning_->setLocalRotation(turningFrom_);
    turning_.reset();
}

void CameraController::onFrame() {
    if (!rotatecam || !turning_) return;
    // At 0.02 s a frame this is 0.7 degrees. Multiplying from the left turns about the world's
    // vertical, even if the position itself is tilted.
    const float deg = kTurnRate * time().deltaTime;
    turning_->setRotation(Quat::angleAxis(deg, Vec3::up()) * turning_->rotation());
}

// Changes the target alone; distance, height and lens stay as the last view set them.
void CameraController::CamPosForPassengers(GameObject* obj) { smooth->target = obj; }

void CameraController::cambtnpressed(GameObject* obj) { shrinkPressed(obj); }

void CameraController::cambtnUnpressed(GameObject* obj) { restoreReleased(obj); }

}  // namespace sl

using sl::CameraController;

SL_REGISTER_CLASS(CameraController) {
    c.op("SetDefaultCam", &CameraController::SetDefaultCam);
    c.op("CamBtnClick", &CameraController::CamBtnClick);
    c.op("ResetCamPosition", &CameraController::ResetCamPosition);
    c.op("SetDoorCam", &CameraController::SetDoorCam);
    c.op("RotateCam", &CameraController::RotateCam);
    c.op("RotateCamAround", &CameraController::RotateCamAround);
    c.op("CamPosForPassengers", &CameraController::CamPosForPassengers);
    c.op("cambtnpressed", &CameraController::cambtnpressed);
    c.op("cambtnUnpressed", &CameraController::cambtnUnpressed);
}
