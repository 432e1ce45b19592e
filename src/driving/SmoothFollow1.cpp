#include "driving/SmoothFollow1.h"

#include <algorithm>
#include <cmath>

#include "platform/core/DebugLog.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace sl {

namespace {
// Signed shortest turn from one heading to another, degrees, -180..180.
float turnBetween(float from, float to) {
    float delta = std::fmod(to - from, 360.0f);
    if (delta > 180) delta -= 360;
    if (delta < -180) delta += 360;
    return delta;
}
// Below this the target counts as standing: the yaw lag is not held then, so a view change or the
// turning view still swings round smoothly.
constexpr float kMoving = 1.5f;
// How fast a pulled-in camera eases back out, per second.
constexpr float kEaseOut = 2;
// Rays past triggers and moving bodies, at most.
constexpr int kMaxPasses = 8;

// Something the camera sees past rather than pulls in front of: a trigger volume, or a post, a
// pole, a trunk or a figure, all narrower than this every way across. Pulled in at each of them,
// the view would jump every time a lamp post slips between the camera and the bus.
constexpr float kThin = 1.0f;
// Seen past, except right at the lens: a pole or a signal's arm this close to where the camera
// would stand fills a good part of the view, so the camera comes in in front of it.
constexpr float kAtTheLens = 5.0f;

bool seenPast(const GameObject* o) {
    if (!o) return true;
    for (const Collider* c : o->getComponents<Collider>()) {
        if (c->isTrigger) continue;
        const auto* box = dynamic_cast<const BoxCollider*>(c);
        if (!box) continue;
        const Vec3 scale = o->lossyScale();
        if (std::max(std::abs(box->size.x * scale.x), std::abs(box->size.z * scale.z)) >= kThin) return false;
    }
    return true;
}

// Whether anything of `o` is solid: a trigger volume is looked through wherever it is.
bool solid(const GameObject* o) {
    if (!o) return false;
    for (const Collider* c : o->getComponents<Collider>())
        if (!c->isTrigger) return true;
    return false;
}

// The body the target rides on (the bus), which the camera sees past.
const GameObject* vehicleOf(const GameObject* target) {
    for (const GameObject* o = target; o; o = o->parent())
        if (o->getComponent<Rigidbody>()) return o;
    return nullptr;
}
}  // namespace

float SmoothFollow1::followYaw(float yaw, float wanted, float rate, float dt, float maxLag) {
    float next = yaw + turnBetween(yaw, wanted) * clamp01(rate * dt);
    if (maxLag >= 0) {
        const float lag = turnBetween(wanted, next);
        if (std::abs(lag) > maxLag) next = wanted + std::copysign(maxLag, lag);
    }
    return next;
}

void SmoothFollow1::CamBtn() { cameraSwitch = true; }

Vec3 SmoothFollow1::clearOf(Vec3 from, Vec3 wanted) {
    const Vec3 way = wanted - from;
    const float full = way.length();
    const float dt = time().deltaTime;
    const auto* physics = world().service<PhysicsWorld>();
    if (full < 1e-3f || !physics) return wanted;
    const Vec3 dir = way / full;
    const GameObject* own = vehicleOf(target.get());
    float free = -1;
    Vec3 origin = from;
    float travelled = 0;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        RaycastHit hit;
        if (!physics->raycast(origin, dir, full - travelled, hit, own)) break;
        const bool atTheLens = travelled + hit.distance > full - kAtTheLens && solid(hit.collider);
        if (!hit.body && (!seenPast(hit.collider) || atTheLens)) {
            free = travelled + hit.distance;
            break;
        }
        // A car, a trigger or a post: look on past it.
        travelled += hit.distance + 0.05f;
        origin = from + dir * travelled;
        if (travelled >= full) break;
    }
    const float allowed = free < 0 ? 1.0f : std::clamp((free - clearance) / full, 0.0f, 1.0f);
    // In at once, out gently.
    reach_ = allowed < reach_ ? allowed : std::min(allowed, lerpf(reach_, allowed, clamp01(kEaseOut * dt)) + 1e-4f);
    return from + way * reach_;
}

void SmoothFollow1::place(Vec3 position, Vec3 lookAt) {
    GameObject& self = gameObject();
    self.setPosition(position);
    self.lookAt(lookAt);
}

void SmoothFollow1::onLateFrame() {
    if (!target) return;
    if (cameraSwitch) {
        cameraSwitch = false;
        if (cameraSwitchView.empty()) {
            world().log().warn("SmoothFollow1.CamBtn ignored: no views to switch to");
        } else {
            ++Switch;
            if (Switch < 0 || Switch > int(cameraSwitchView.size()) - 1) Switch = 0;
            target = cameraSwitchView[size_t(Switch)];
            if (!target) return;
        }
    }
    const float dt = time().deltaTime;
    GameObject& self = gameObject();
    const Vec3 targetPos = target->position();
    if (lastTarget_.get() != target.get()) {
        lastTarget_ = target;
        lastTargetPos_ = targetPos;
        speed_ = 0;
        reach_ = 1;
        followHeight_ = self.position().y;
    }
    if (dt > 0) {
        const Vec3 moved = targetPos - lastTargetPos_;
        const float now = std::sqrt(moved.x * moved.x + moved.z * moved.z) / dt;
        speed_ = lerpf(speed_, now, clamp01(8 * dt));
    }
    lastTargetPos_ = targetPos;

    const float wantedYaw = target->eulerAngles().y;
    const float wantedHeight = targetPos.y + height;
    const float rate = rotationDamping * (1 + speed_ / std::max(0.1f, speedForDoubleRate));
    const float yaw = followYaw(self.eulerAngles().y, wantedYaw, rate, dt, speed_ > kMoving ? maxYawLag : -1);
    // From the height the camera would have unhindered: pulled in, it is lower, and following from
    // there would sink it.
    const float newHeight = lerpf(followHeight_, wantedHeight, clamp01(heightDamping * dt));
    followHeight_ = newHeight;
    Vec3 pos = targetPos - Quat::euler(0, yaw, 0) * Vec3::forward() * distance;
    pos.y = newHeight;
    place(clearOf(targetPos, pos), targetPos);
}

}  // namespace sl

using sl::SmoothFollow1;

SL_REGISTER_CLASS(SmoothFollow1) { c.op("CamBtn", &SmoothFollow1::CamBtn); }
