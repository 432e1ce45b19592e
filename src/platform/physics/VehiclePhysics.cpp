#include "platform/physics/VehiclePhysics.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsRecords.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RayQuery.h"
#include "platform/physics/Rigidbody.h"

namespace sl {

namespace {

constexpr float kGravity = 9.81f;
// Below this the bus counts as standing: a throttle the other way now drives instead of braking.
constexpr float kStill = 0.5f;
constexpr float kGearRatios[] = {3.4f, 2.0f, 1.4f, 1.0f};
constexpr int kGears = 4;
constexpr float kReverseRatio = 3.4f;
constexpr float kFinalDrive = 5.0f;
constexpr float kUpshiftRpm = 1900;
constexpr float kDownshiftRpm = 1000;
constexpr float kRpmRate = 4000;  // rpm per second the needle (and the sound) may move
enum Wheel { kFrontLeft, kFrontRight, kRearLeft, kRearRight };
// Half a tyre's width: how far its sidewall stands out from the hub.
constexpr float kTyreHalfWidth = 0.15f;
// The tyre's feelers start this far inside the hub.
constexpr float kFeelBack = 0.3f;
// Slower meetings make no knock (a tyre resting against a kerb); one at this speed shakes fully.
constexpr float kKnockFloor = 0.1f;
constexpr float kFullShake = 4.0f;
// How long a shake takes to fade from full, seconds.
constexpr float kShakeFade = 0.5f;
// A tyre that leaves a face for less than this and comes back is still the same meeting.
constexpr float kKnockGap = 0.4f;

// Wheel rays stand on solid ground only: never on the bus itself, on whatever rides in it, or on
// trigger volumes (a bus stop's gate must not lift the wheels off the road).
class WheelRaycaster : public btVehicleRaycaster {
public:
    WheelRaycaster(const PhysicsWorld& physics, const BodyRec& chassis) : physics_(physics), chassis_(chassis) {}

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        RayQuery::Hit hit;
        const bool any = RayQuery::closest(
            physics_.rayGrid(), from, to,
            [this](const ColliderRec& c) {
                if (c.trigger()) return false;
                return !c.owner || (c.owner != &chassis_ && c.owner->top != chassis_.top);
            },
            hit);
        if (!any) return nullptr;
        // Standing on a static collider or on another body: either way a Bullet rigid body.
        auto* ground = const_cast<btRigidBody*>(btRigidBody::upcast(hit.object));
        if (!ground) return nullptr;
        result.m_hitPointInWorld = from.lerp(to, hit.fraction);
        result.m_hitNormalInWorld = hit.normal;
        result.m_distFraction = hit.fraction;
        return ground;
    }

private:
    const PhysicsWorld& physics_;
    const BodyRec& chassis_;
};

}  // namespace

VehiclePhysics::VehiclePhysics() = default;
VehiclePhysics::~VehiclePhysics() = default;

void VehiclePhysics::drive(float steering, float throttle, float brake, float handbrake) {
    steer_ = steering;
    throttle_ = throttle;
    brake_ = brake;
    handbrake_ = handbrake;
}

float VehiclePhysics::forwardSpeed() const {
    Rigidbody* rb = body_.get();
    return rb ? dot(rb->velocity(), gameObject().forward()) : 0.0f;
}

void VehiclePhysics::onCreate() {
    Rigidbody* rb = gameObject().getComponent<Rigidbody>();
    if (!rb) rb = gameObject().addComponent<Rigidbody>();
    rb->mass = mass;
    rb->centerOfMass = centerOfMass;
    rb->isKinematic = false;
    rb->canSleep = false;
    rb->angularDrag = 0.1f;
    body_ = rb;
}

void VehiclePhysics::onEnable() {
    if (auto* pw = world().service<PhysicsWorld>()) {
        physics_ = pw;
        pw->addStepHook(this);
    }
}

void VehiclePhysics::onDisable() {
    if (physics_) physics_->removeStepHook(this);
}

void VehiclePhysics::attach(PhysicsWorld& pw) {
    Rigidbody* rb = body_.get();
    if (!rb || !rb->rec_) return;
    physics_ = &pw;
    raycaster_ = std::make_unique<WheelRaycaster>(pw, *rb->rec_);
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = suspensionStiffness;
    tuning.m_suspensionCompression = dampingCompression;
    tuning.m_suspensionDamping = dampingRelaxation;
    tuning.m_maxSuspensionTravelCm = suspensionTravel * 100;
    tuning.m_maxSuspensionForce = mass * kGravity * 4;
    vehicle_ = std::make_unique<btRaycastVehicle>(tuning, rb->rec_->body.get(), raycaster_.get());
    vehicle_->setCoordinateSystem(0, 1, 2);
    const Vec3 com = rb->centerOfMass;
    struct Mount {
        float x, z;
        bool front;
    };
    const Mount mounts[] = {{-halfTrack, frontAxle, true},
                            {halfTrack, frontAxle, true},
                            {-halfTrack, rearAxle, false},
                            {halfTrack, rearAxle, false}};
    for (const Mount& m : mounts) {
        btVector3 at(m.x - com.x, connectionHeight - com.y, m.z - com.z);
        tuning.m_frictionSlip = m.front ? frontGrip : rearGrip;
        // With the axle along -x, a positive steering value turns the wheels to the right.
        btWheelInfo& w = vehicle_->addWheel(at, btVector3(0, -1, 0), btVector3(-1, 0, 0), suspensionRestLength,
                                            wheelRadius, tuning, m.front);
        w.m_rollInfluence = rollInfluence;
        // Bullet leaves the suspension length unset until the wheel's first ray cast, yet places
        // the wheel with it before that cast: start it at rest.
        w.m_raycastInfo.m_suspensionLength = suspensionRestLength;
        w.m_raycastInfo.m_isInContact = false;
    }
}

void VehiclePhysics::physicsDetached() {
    vehicle_.reset();
    raycaster_.reset();
}

void VehiclePhysics::physicsBodyRemoved(Rigidbody& rb) {
    if (&rb == body_.get()) physicsDetached();
}

float VehiclePhysics::driveForce(float speed) const {
    const float top = topSpeedKmh / 3.6f;
    // Full force off the line, then as much as the engine's power gives; a governor fades it out
    // over the last 1.5 m/s below the top speed.
    float f = std::min(maxDriveForce, enginePower / std::max(speed, 1.0f));
    return f * clamp01((top - speed) / 1.5f);
}

void VehiclePhysics::beforePhysicsStep(PhysicsWorld& pw, float dt) {
    if (!vehicle_) attach(pw);
    if (!vehicle_) return;
    btRigidBody* chassis = body_->rec_->body.get();
    const float v = forwardSpeed();
    const float speed = std::fabs(v);

    float wanted = std::clamp(steer_, -1.0f, 1.0f) * steerLock(speed);
    // Stability control: when the turn already pulls harder sideways than allowed (the body's
    // yaw overshoots the steady turn), ease the wheels back towards straight.
    // Sideways is measured as the passengers feel it: the turn of the velocity, smoothed over a
    // tenth of a second.
    const Vec3 vel = body_->velocity();
    if (dt > 0) {
        Vec3 a = (vel - lastVelocity_) / dt;
        a.y = 0;
        Vec3 dir{vel.x, 0, vel.z};
        if (dir.sqrLength() > 1e-4f) {
            dir = dir.normalized();
            const float side = (a - dir * dot(a, dir)).length();
            sideways_ += (side - sideways_) * std::min(1.0f, dt / 0.1f);
        }
    }
    lastVelocity_ = vel;
    const float allowed = std::max(maxLateralG, 0.0f) * kGravity * 0.9f;
    if (sideways_ > allowed)
        escScale_ = std::max(0.3f, escScale_ * (1.0f - 4.0f * dt * (sideways_ / allowed - 1.0f) * 5.0f));
    else
        escScale_ = std::min(1.0f, escScale_ + 0.5f * dt);
    wanted *= escScale_;
    // The wheels take as long to reach a narrow lock at speed as the full lock standing, so a
    // flick of the wheel at speed does not jerk the bus sideways.
    const float rate = steerSpeed * std::clamp(steerLock(speed) / std::max(maxSteerAngle, 1.0f), 0.25f, 1.0f);
    steerAngle_ = moveTowards(steerAngle_, wanted, rate * dt);
    // Ackermann: the inner wheel turns further, so both roll about the same centre.
    float left = steerAngle_, right = steerAngle_;
    if (std::fabs(steerAngle_) > 0.01f) {
        const float wheelbase = frontAxle - rearAxle;
        const float r = wheelbase / std::tan(std::fabs(steerAngle_) * kDeg2Rad);
        const float inner = std::atan(wheelbase / std::max(0.1f, r - halfTrack)) * kRad2Deg;
        const float outer = std::atan(wheelbase / (r + halfTrack)) * kRad2Deg;
        if (steerAngle_ > 0) {
            right = inner;
            left = outer;
        } else {
            left = -inner;
            right = -outer;
        }
    }
    vehicle_->setSteeringValue(left * kDeg2Rad, kFrontLeft);
    vehicle_->setSteeringValue(right * kDeg2Rad, kFrontRight);

    float throttle = paused ? 0.0f : std::clamp(throttle_, -1.0f, 1.0f);
    float brake = paused ? 1.0f : clamp01(brake_);
    const float handbrake = paused ? 1.0f : clamp01(handbrake_);
    float force = 0;
    if (throttle > 0) {
        if (v < -kStill)
            brake = std::max(brake, throttle);
        else
            force = throttle * driveForce(std::max(0.0f, v));
    } else if (throttle < 0) {
        if (v > kStill)
            brake = std::max(brake, -throttle);
        else
            force = throttle * reverseForce * clamp01((reverseTopSpeedKmh / 3.6f - std::max(0.0f, -v)) / 1.0f);
    }
    force *= 1.0f - std::max(brake, handbrake);

    // Air and road resistance against the direction of travel; standing, the brakes hold it.
    float resist = airDrag * speed * speed;
    if (speed > kStill) {
        resist += rollingResistance * mass * kGravity;
        if (throttle == 0) resist += engineBraking;
    }
    if (speed > 0.05f) {
        const btVector3 fwd = toBt(gameObject().forward());
        chassis->applyCentralForce(fwd * (v > 0 ? -resist : resist));
    }
    const float hold = (throttle == 0 && speed <= kStill) ? rollingResistance * mass * kGravity : 0.0f;

    // Bullet takes a brake as the largest impulse a wheel may use in one step.
    const float front = (brake * maxBrakeForce * 0.6f * 0.5f + hold * 0.25f) * dt;
    const float rear = (brake * maxBrakeForce * 0.4f * 0.5f + handbrake * handbrakeForce * 0.5f + hold * 0.25f) * dt;
    vehicle_->applyEngineForce(0, kFrontLeft);
    vehicle_->applyEngineForce(0, kFrontRight);
    vehicle_->applyEngineForce(force * 0.5f, kRearLeft);
    vehicle_->applyEngineForce(force * 0.5f, kRearRight);
    for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
        const btWheelInfo& w = vehicle_->getWheelInfo(i);
        // Anti-lock: Bullet lets a wheel slide once half its brake impulse passes its grip
        // (frictionSlip times the load it carried last step), so stay just under that.
        const float grip = 1.9f * w.m_frictionSlip * w.m_wheelsSuspensionForce * dt;
        const float want = i < 2 ? front : rear;
        vehicle_->setBrake(w.m_raycastInfo.m_isInContact ? std::min(want, grip) : want, i);
    }
    // Run here rather than as a Bullet action (which comes after integration): the wheel impulses
    // then meet gravity in the same step, and a bus at rest reads a velocity of zero.
    vehicle_->updateVehicle(dt);
    // After the tyres have had their say, so that their grip cannot steer a tyre back into a face.
    tyreFaces(pw, dt);
    updateGearAndRpm(v, throttle, dt);
}

float VehiclePhysics::steerLock(float speed) const {
    // The lock whose turn, on the bicycle model, gives maxLateralG at this speed. The tyres'
    // side constraints turn the bus about a fifth tighter than that model, hence the margin.
    constexpr float kTighterThanModel = 1.25f;
    const float wheelbase = frontAxle - rearAxle;
    const float v2 = speed * speed * kTighterThanModel;
    if (v2 < 1e-4f) return maxSteerAngle;
    const float limit = std::atan(wheelbase * std::max(maxLateralG, 0.0f) * kGravity / v2) * kRad2Deg;
    return std::min(maxSteerAngle, limit);
}

float VehiclePhysics::wheelGrip(int wheel) const {
    if (!vehicle_ || wheel < 0 || wheel >= vehicle_->getNumWheels()) return 1;
    return vehicle_->getWheelInfo(wheel).m_skidInfo;
}

void VehiclePhysics::tyreFaces(PhysicsWorld& pw, float dt) {
    btRigidBody* chassis = body_->rec_->body.get();
    Vec3 fwd = gameObject().forward();
    fwd.y = 0;
    if (fwd.sqrLength() < 1e-6f) return;
    fwd = fwd.normalized();
    const Vec3 side = cross(Vec3::up(), fwd);
    const btVector3 up = toBt(gameObject().up());
    // How far ahead of the hub the tyre's face is at the climbable height.
    const float face =
        std::sqrt(std::max(0.0f, wheelRadius * wheelRadius - (wheelRadius - kerbClimb) * (wheelRadius - kerbClimb)));
    for (int i = 0; i < vehicle_->getNumWheels() && i < kWheels; ++i) {
        // Seconds since this tyre last pressed on a face: a tyre sliding along a kerb knocks once.
        float& sinceAgainst = sinceAgainst_[size_t(i)];
        const bool wasAgainst = sinceAgainst < kKnockGap;
        sinceAgainst += dt;
        const btWheelInfo& w = vehicle_->getWheelInfo(i);
        if (!w.m_raycastInfo.m_isInContact) continue;
        // The hub where this step's ray cast put it (Bullet's wheel transform is from before it).
        const btVector3 hub =
            w.m_raycastInfo.m_hardPointWS + w.m_raycastInfo.m_wheelDirectionWS * w.m_raycastInfo.m_suspensionLength;
        const btVector3 from = hub - up * (wheelRadius - kerbClimb);
        const btVector3 rel = from - chassis->getCenterOfMassPosition();
        // Where this tyre is going, flat: ahead, backing up or sliding sideways.
        btVector3 vel = chassis->getVelocityInLocalPoint(rel);
        vel.setY(0);
        const float speed = vel.length();
        if (speed < 0.02f) continue;
        // Feelers at the climbable height: one the way the tyre goes (the tread reaches `face`
        // ahead and behind, the sidewall half a tyre's width), and one out of each sidewall, which
        // meets a kerb the tyre grazes long before the tread would. The nearest face counts.
        const btVector3 dir = vel / speed;
        const Vec3 d = toSl(dir);
        struct Feeler {
            btVector3 dir;
            float extent;  // from the hub to the tyre's edge this way
        };
        const Feeler feelers[] = {
            {dir, face * std::fabs(dot(d, fwd)) + kTyreHalfWidth * std::fabs(dot(d, side))},
            {toBt(side), kTyreHalfWidth},
            {toBt(-side), kTyreHalfWidth},
        };
        btVector3 at(0, 0, 0), n(0, 0, 0);
        float gap = 1e9f;
        const auto solid = [](const ColliderRec& c) { return !c.trigger() && !c.owner; };
        for (const Feeler& f : feelers) {
            // From inside the hub, so that a face the tyre has already sunk into is still found.
            const btVector3 start = from - f.dir * kFeelBack;
            const float length = kFeelBack + f.extent + speed * dt + 0.05f;
            RayQuery::Hit h;
            if (!RayQuery::closest(pw.rayGrid(), start, start + f.dir * length, solid, h)) continue;
            // A face, not a slope the wheel rides up.
            if (std::fabs(h.normal.y()) > 0.6f) continue;
            btVector3 hn = h.normal;
            hn.setY(0);
            if (hn.length2() < 1e-6f) continue;
            hn.normalize();
            const btVector3 p = start + f.dir * (length * h.fraction);
            // Met the end of a kerb (or a corner) with one side of the tread only: the end is
            // taken as rounded, as a kerb's is, and turns the tyre off towards the side that is
            // clear instead of stopping it.
            if (&f == &feelers[0] && hn.dot(f.dir) < -0.7f) {
                // Each edge looks on far enough to find a long face met obliquely.
                const btVector3 across = btVector3(0, 1, 0).cross(f.dir).normalized() * (kTyreHalfWidth * 0.9f);
                const btVector3 reach = f.dir * (length + 2 * kTyreHalfWidth);
                RayQuery::Hit edge;
                const bool rightEdge =
                    RayQuery::closest(pw.rayGrid(), start + across, start + across + reach, solid, edge);
                const bool leftEdge =
                    RayQuery::closest(pw.rayGrid(), start - across, start - across + reach, solid, edge);
                if (rightEdge != leftEdge) hn = (hn + (rightEdge ? -across : across).normalized() * 2.0f).normalized();
            }
            // How far the tyre's edge is from the face, along the face's normal (below 0: sunk in).
            const Vec3 nn = toSl(hn);
            const float edge = face * std::fabs(dot(nn, fwd)) + kTyreHalfWidth * std::fabs(dot(nn, side));
            const float g = (from - p).dot(hn) - edge;
            if (g < gap) {
                gap = g;
                at = p;
                n = hn;
            }
        }
        if (gap > 1e8f) continue;
        const btVector3 arm = at - n * std::max(gap, 0.0f) - chassis->getCenterOfMassPosition();
        btVector3 va = chassis->getVelocityInLocalPoint(arm);
        va.setY(0);
        const float closing = -va.dot(n);
        // The speed into the face the tyre may keep this step: what closes the gap by the end of
        // it, or, sunk in, a push back out over a few steps.
        const float allowed = gap > 0 ? gap / std::max(dt, 1e-3f) : -std::min(-gap, 0.05f) * 0.3f / std::max(dt, 1e-3f);
        if (closing <= allowed) continue;
        sinceAgainst = 0;
        // Out along the face's normal, with a little bounce, as a contact would push: a graze keeps
        // the speed along the face, a head-on meeting loses it all.
        constexpr float kBounce = 0.1f;
        const btVector3 point = arm + chassis->getCenterOfMassPosition();
        const float denom = chassis->computeImpulseDenominator(point, n);
        if (denom <= 0) continue;
        const float push = (closing - allowed + kBounce * std::max(closing, 0.0f)) / denom;
        chassis->applyImpulse(n * push, arm);
        // The tyre scrubs along the face: friction against the push, never more than stops it.
        const btVector3 along = va + n * closing;
        const float slide = along.length();
        if (slide > 1e-3f) {
            const btVector3 t = along / slide;
            const float tdenom = chassis->computeImpulseDenominator(point, t);
            if (tdenom > 0) chassis->applyImpulse(-t * std::min(kerbScrub * push, slide / tdenom), arm);
        }
        if (!wasAgainst) knock(closing);
    }
}

void VehiclePhysics::knock(float closing) {
    if (closing < kKnockFloor) return;
    ++knocks_;
    lastKnock_ = closing;
    shake_ = std::max(shake_, std::min(1.0f, closing / kFullShake));
}

void VehiclePhysics::onCollisionBegin(const Contact& c) {
    float closing = std::fabs(dot(c.relativeVelocity, c.normal));
    // The contact is read after the step has resolved it: against something fixed (a post, a
    // wall), how fast the body came at it is the speed it had before the step.
    if (!c.otherBody) closing = std::max(closing, std::fabs(dot(lastVelocity_, c.normal)));
    knock(closing);
}

void VehiclePhysics::updateGearAndRpm(float v, float throttle, float dt) {
    const float wheelRpm = std::fabs(v) / wheelRadius * 60.0f / (2.0f * kPi);
    if (v < -kStill || (throttle < 0 && v <= kStill))
        gear_ = -1;
    else if (gear_ < 1)
        gear_ = 1;
    if (gear_ >= 1) {
        while (gear_ < kGears && wheelRpm * kGearRatios[gear_ - 1] * kFinalDrive > kUpshiftRpm) ++gear_;
        while (gear_ > 1 && wheelRpm * kGearRatios[gear_ - 1] * kFinalDrive < kDownshiftRpm) --gear_;
    }
    const float ratio = gear_ < 0 ? kReverseRatio : kGearRatios[gear_ - 1];
    // The torque converter lets the engine run up before the wheels catch up.
    float target =
        std::max(idleRpm + std::fabs(throttle) * (kDownshiftRpm + 200 - idleRpm), wheelRpm * ratio * kFinalDrive);
    target = paused ? idleRpm : std::min(target, maxRpm);
    rpm_ = moveTowards(rpm_ > 0 ? rpm_ : idleRpm, target, kRpmRate * dt);
}

void VehiclePhysics::afterPhysicsStep(PhysicsWorld&, float dt) {
    shake_ = std::max(0.0f, shake_ - dt / kShakeFade);
    if (!vehicle_) return;
    bool all = true;
    for (int i = 0; i < vehicle_->getNumWheels(); ++i)
        all = all && vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact;
    wheelsOnGround_ = all;
    const GameObject& o = gameObject();
    if (all && o.up().y > 0.9f) {
        hasSafePose_ = true;
        safePosition_ = o.position();
        safeRotation_ = o.rotation();
    }
}

void VehiclePhysics::resetVehicle() {
    GameObject& o = gameObject();
    placeAt(hasSafePose_ ? safePosition_ : o.position(),
            (hasSafePose_ ? safeRotation_ : o.rotation()) * Vec3::forward());
}

void VehiclePhysics::placeAt(Vec3 position, Vec3 forward) {
    GameObject& o = gameObject();
    forward.y = 0;
    if (forward.sqrLength() < 1e-6f) forward = Vec3::forward();
    o.setRotation(Quat::lookRotation(forward.normalized()));
    // A little above the road, so the wheels settle onto it instead of starting inside it.
    o.setPosition(position + Vec3::up() * 0.3f);
    if (Rigidbody* rb = body_.get()) {
        rb->setVelocity({});
        rb->setAngularVelocity({});
    }
    steerAngle_ = 0;
    sinceAgainst_.fill(1e9f);
    if (vehicle_) vehicle_->resetSuspension();
}

SL_REGISTER_CLASS(VehiclePhysics) { c.op("resetVehicle", &VehiclePhysics::resetVehicle); }

}  // namespace sl
