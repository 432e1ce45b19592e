#pragma once
// The player's bus as a vehicle: a Bullet raycast vehicle on the object's Rigidbody (added when
// missing). Defaults are a 12 t, 12 m city bus on four wheels with rear drive.
//
// Every physics step it uses the inputs last handed to drive(): steering (-1..1; anything beyond
// is held at the steering lock here, so tilt can overshoot safely), signed throttle (negative
// drives backwards), brake and handbrake (0..1). The gearbox is automatic: a throttle against the
// direction of travel brakes until the bus has nearly stopped and then drives the other way.
// Speeds below are in m/s unless the name says km/h.
//
// It drives like a heavy bus under stability control: the usable steering lock narrows with speed
// so that full lock never asks for more than `maxLateralG` sideways; the front tyres give up
// before the rear ones, so a bus pushed past its grip runs wide instead of spinning; the body
// leans out of a turn; the brakes never ask a wheel for more than its grip (no wheel locks).
// A kerb up to `kerbClimb` high is climbed at low speed with a bump; a taller face pushes the tyre
// that meets it out along the face's normal, as a collision would: a graze slides along the kerb
// with a little scrub, a head-on meeting stops the bus.
//
// Knocks: each meeting of a tyre with such a face, and each collision of the body with something
// solid (a pole, a tree), counts once; the sound and the camera take `knocks()`, `lastKnock()`
// and `shake()` from here.

#include <array>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsStepHook.h"

class btRaycastVehicle;
class btVehicleRaycaster;

namespace sl {

class PhysicsWorld;
class Rigidbody;

class VehiclePhysics : public Component, public PhysicsStepHook {
public:
    // Chassis.
    SL_FIELD(float, mass) = 12000;
    Vec3 centerOfMass{0, 0.95f, -0.2f};
    // Wheels, in the object's space: axle positions along z, half the track, and where the
    // suspension is mounted.
    float frontAxle = 3.3f;
    float rearAxle = -2.7f;
    float halfTrack = 1.05f;
    float wheelRadius = 0.5f;
    float connectionHeight = 0.9f;
    float suspensionRestLength = 0.5f;
    float suspensionTravel = 0.3f;
    // Per unit of chassis mass, as Bullet takes them.
    float suspensionStiffness = 20;
    float dampingCompression = 2.6f;
    float dampingRelaxation = 3.4f;
    // Tyre grip, as a share of the load on the wheel.
    float frontGrip = 0.75f;
    float rearGrip = 0.9f;
    // How much side grip leans the body (1 would be at the road); a few degrees in a hard turn,
    // never enough to tip a tall bus over.
    float rollInfluence = 0.8f;
    // Steering: the lock of a wheel midway between the front wheels, how fast the wheels turn,
    // and the most sideways acceleration (in g) that full lock asks for at any speed.
    SL_FIELD(float, maxSteerAngle) = 34;
    float steerSpeed = 100;
    float maxLateralG = 0.42f;
    // Tallest step the tyres roll up; taller ones push them back.
    float kerbClimb = 0.17f;
    // Friction of a tyre sliding along a face, as a share of the push: little, so that a bus
    // held against a kerb by its own drive (turning late against a kerb across a junction's
    // far side) slides along it and round instead of stalling.
    float kerbScrub = 0.05f;
    // Drive and brakes (newtons at the road).
    float maxDriveForce = 21000;
    float enginePower = 150000;  // watts
    SL_FIELD(float, topSpeedKmh) = 80;
    float reverseForce = 14000;
    float reverseTopSpeedKmh = 20;
    float maxBrakeForce = 45000;
    float handbrakeForce = 40000;
    float rollingResistance = 0.011f;  // of the weight
    float airDrag = 3.2f;              // newtons per (m/s)^2
    float engineBraking = 1800;
    float idleRpm = 650;
    float maxRpm = 2300;
    // No drive, brakes held: the bus stands still (a finished stop).
    SL_FIELD(bool, paused) = false;

    void drive(float steering, float throttle, float brake, float handbrake);
    float steeringInput() const { return steer_; }
    float throttleInput() const { return throttle_; }
    float brakeInput() const { return brake_; }
    float handbrakeInput() const { return handbrake_; }

    // Signed: positive forwards.
    float forwardSpeed() const;
    // Back on its wheels where it last stood safely, upright, at rest.
    void resetVehicle();
    // Standing at `position` (on the road: it settles from a little above), facing `forward`
    // (flattened), at rest.
    void placeAt(Vec3 position, Vec3 forward);
    float engineRpm() const { return rpm_; }
    // 1.. forward gears, -1 reverse.
    int gear() const { return gear_; }
    // Current angle of the steered wheels (midway between them), degrees; positive turns right.
    float steerAngle() const { return steerAngle_; }
    // The lock full steering gives at a speed, degrees.
    float steerLock(float speed) const;
    // Share of its grip a wheel keeps (1 rolling, below 1 sliding); 1 without the vehicle.
    // Wheels 0 and 1 are the front ones.
    float wheelGrip(int wheel) const;
    bool wheelsOnGround() const { return wheelsOnGround_; }
    // Knocks since the vehicle was made, the speed (m/s) the latest one closed at, and how hard
    // the bus shakes from them now (0 still .. 1 a hard knock; fades within half a second).
    int knocks() const { return knocks_; }
    float lastKnock() const { return lastKnock_; }
    float shake() const { return shake_; }
    Rigidbody* body() const { return body_.get(); }

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onCollisionBegin(const Contact& c) override;
    VehiclePhysics();
    ~VehiclePhysics() override;

    // Around each physics step: the wheels and suspension on Bullet's side.
    void beforePhysicsStep(PhysicsWorld& pw, float dt) override;
    void afterPhysicsStep(PhysicsWorld& pw, float dt) override;
    void physicsBodyRemoved(Rigidbody& rb) override;
    void physicsDetached() override;

private:
    void attach(PhysicsWorld& pw);
    float driveForce(float speed) const;
    // A step too tall to climb where a tyre is going (ahead, backing up or sliding sideways):
    // the tyre is pushed out along the step's face.
    void tyreFaces(PhysicsWorld& pw, float dt);
    void knock(float closing);
    void updateGearAndRpm(float speed, float throttle, float dt);

    Handle<Rigidbody> body_;
    PhysicsWorld* physics_ = nullptr;
    std::unique_ptr<btVehicleRaycaster> raycaster_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
    float steer_ = 0, throttle_ = 0, brake_ = 0, handbrake_ = 0;
    float steerAngle_ = 0;
    Vec3 lastVelocity_;
    float sideways_ = 0;  // m/s^2
    float escScale_ = 1;
    float rpm_ = 0;
    int gear_ = 1;
    bool wheelsOnGround_ = false;
    static constexpr int kWheels = 4;
    std::array<float, kWheels> sinceAgainst_{1e9f, 1e9f, 1e9f, 1e9f};
    int knocks_ = 0;
    float lastKnock_ = 0;
    float shake_ = 0;
    bool hasSafePose_ = false;
    Vec3 safePosition_;
    Quat safeRotation_;
};

}  // namespace sl
