#include "driving/BayGuide.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "driving/BayCorner.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Image.h"
#include "platform/visual/MeshRenderer.h"

namespace sl {

namespace {

// How far inside the window where every marker is under the bus its centre should be before the
// guide stops asking for more: a bus right at the window's edge loses a marker to a small roll.
constexpr float kAlongSlack = 0.5f;
constexpr float kAcrossSlack = 0.25f;
// Within this many metres behind the window the bus is alongside the bay and the guide speaks of
// the kerb as well; further back it only asks for distance, as a driver first closes in.
constexpr float kAlongside = 8.0f;
constexpr float kStraightenDeg = 4.0f;
constexpr float kAcrossReach = 0.5f;
// Past this heading a bus inside the window is asked to straighten.
constexpr float kLevelDeg = 1.5f;
// How far past the window's middle the centre must go before the words turn round.
constexpr float kHold = 0.3f;
constexpr const char* kForward1 = "pull forward 1 m";
constexpr const char* kBack1 = "back up 1 m";
constexpr const char* kCloser = "closer to the kerb";
constexpr const char* kAway = "away from the kerb";
constexpr const char* kStraighten = "straighten";
constexpr const char* kMarkerTags[4] = {"park1", "park2", "park3", "park4"};

std::string metres(float m) { return std::to_string(std::max(1L, std::lround(m))) + " m"; }

Color uiColour(const MeshColor& c) { return {c.r, c.g, c.b, 1}; }

}  // namespace

std::string BayGuide::adviceFor(const Pose& pose, const Bay& bay, const bool covered[4], const std::string& previous) {
    if (covered[0] && covered[1] && covered[2] && covered[3]) return "hold still";
    // Where the bus's centre may stand with every marker under it, whatever its heading.
    float lo = -std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::max();
    float loX = lo, hiX = hi;
    for (const Vec3& m : bay.markers) {
        lo = std::max(lo, m.z - bay.busHalfLength - bay.markerHalf);
        hi = std::min(hi, m.z + bay.busHalfLength + bay.markerHalf);
        loX = std::max(loX, m.x - bay.busHalfWidth - bay.markerHalf);
        hiX = std::min(hiX, m.x + bay.busHalfWidth + bay.markerHalf);
    }
    const float slackZ = std::min(kAlongSlack, std::max(0.0f, (hi - lo) * 0.25f));
    const float slackX = std::min(kAcrossSlack, std::max(0.0f, (hiX - loX) * 0.25f));
    const float toCentre = (lo + hi) * 0.5f - pose.along;

    std::string first, second;
    if (pose.along < lo + slackZ)
        first = "pull forward " + metres(toCentre);
    else if (pose.along > hi - slackZ)
        first = "back up " + metres(-toCentre);
    if (first.empty() || pose.along > lo - kAlongside) {
        std::string& slot = first.empty() ? first : second;
        if (pose.across < loX + slackX)
            slot = "closer to the kerb";
        else if (pose.across > hiX - slackX)
            slot = "away from the kerb";
        else if (std::fabs(pose.yawDeg) > kStraightenDeg)
            slot = "straighten";
    }
    if (!first.empty()) return second.empty() ? first : first + ", " + second;

    // Inside the window, yet a corner is still out: the bus stands a little angled, or rocks on
    // its springs over a marker's edge. Which corners touch then flickers from frame to frame, so
    // the words go by the bus's centre and heading only, and keep to the last words until the
    // centre has crossed well to the other side: a standing or creeping bus reads one steady
    // instruction.
    const float offAlong = pose.along - (lo + hi) * 0.5f, offAcross = pose.across - (loX + hiX) * 0.5f;
    const float yaw = std::fabs(pose.yawDeg);
    if (yaw > kLevelDeg || (previous == kStraighten && yaw > kLevelDeg * 0.5f)) return kStraighten;
    if (previous == kForward1 && offAlong < kHold) return kForward1;
    if (previous == kBack1 && offAlong > -kHold) return kBack1;
    if (previous == kCloser && offAcross < kHold) return kCloser;
    if (previous == kAway && offAcross > -kHold) return kAway;
    if (std::fabs(offAlong) >= std::fabs(offAcross)) return offAlong < 0 ? kForward1 : kBack1;
    return offAcross < 0 ? kCloser : kAway;
}

bool BayGuide::atBay(const GameObject& bus, const GameObject& stop) const {
    const GameObject* gate = nullptr;
    for (const GameObject* c : stop.children())
        if (c->compareTag("checkdirection") && c->activeInHierarchy()) gate = c;
    const BoxCollider* area = gate ? gate->getComponent<BoxCollider>() : nullptr;
    if (!area) return false;
    const Vec3 inGate = gate->inverseTransformPoint(bus.position());
    // Across, hardly past the gate's sides: a bus in the lane the other way is not at this bay.
    return std::fabs(inGate.x - area->center.x) <= area->size.x * 0.5f + kAcrossReach &&
           std::fabs(inGate.z - area->center.z) <= area->size.z * 0.5f + reach;
}

void BayGuide::update(const GameObject* bus, const GameObject* stop) {
    const std::string previous = std::move(advice);
    advice.clear();
    const BayCorner* found[4] = {};
    if (!bus || !stop || !atBay(*bus, *stop)) return showDiagram(false, found, Pose());

    std::vector<BayCorner*> all;
    stop->getComponentsInChildren(all);
    for (const BayCorner* c : all)
        for (int i = 0; i < 4; ++i)
            if (c->gameObject().compareTag(kMarkerTags[i])) found[i] = c;
    Bay bay;
    bool covered[4];
    for (int i = 0; i < 4; ++i) {
        if (!found[i]) return showDiagram(false, found, Pose());
        const GameObject& m = found[i]->gameObject();
        bay.markers[i] = stop->inverseTransformPoint(m.position());
        if (const auto* box = m.getComponent<BoxCollider>()) bay.markerHalf = box->size.x * 0.5f;
        covered[i] = found[i]->covered;
    }
    if (const auto* body = bus->getComponent<BoxCollider>()) {
        bay.busHalfWidth = body->size.x * 0.5f;
        bay.busHalfLength = body->size.z * 0.5f;
    }
    const Vec3 at = stop->inverseTransformPoint(bus->position());
    const Vec3 heading = stop->inverseTransformDirection(bus->forward());
    Pose pose;
    pose.along = at.z;
    pose.across = at.x;
    pose.yawDeg = std::atan2(heading.x, heading.z) * kRad2Deg;
    advice = heading.z <= 0 ? "wrong way" : adviceFor(pose, bay, covered, previous);
    showDiagram(true, found, pose);
}

void BayGuide::showDiagram(bool shown, const BayCorner* const found[4], const Pose& pose) {
    if (diagram) diagram->setActive(shown);
    if (!shown) return;
    if (busShape) {
        busShape->setLocalPosition({std::clamp(pose.across * acrossScale, -acrossRoom, acrossRoom),
                                    std::clamp(pose.along * alongScale, -alongRoom, alongRoom), 0});
        // Turned clockwise on screen as the nose turns to the kerb, on the right.
        busShape->setLocalEulerAngles({0, 0, -pose.yawDeg});
    }
    for (size_t i = 0; i < corners.size() && i < 4; ++i) {
        Image* image = corners[i] ? corners[i]->getComponent<Image>() : nullptr;
        if (image && found[i])
            image->color = uiColour(found[i]->covered ? BayCorner::inColour() : BayCorner::outColour());
    }
}

}  // namespace sl

using sl::BayGuide;

SL_REGISTER_CLASS(BayGuide) {
    c.check([](const BayGuide& g, std::vector<std::string>& out) {
        if (g.corners.size() != 4) out.push_back("has " + std::to_string(g.corners.size()) + " corners, not 4");
    });
}
