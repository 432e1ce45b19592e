#pragma once
// The way out for a bus that is stuck: when the driven bus (tagged "Player") has not moved for
// `stuckSeconds` of game time with the throttle held, the "Back on the road" button shows. Its
// press fades the screen out, puts the bus on the nearest lane point facing the way the route
// goes, at rest, and fades back in. The level clock runs on all the while.

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace sl {

class Image;
class RouteGuide;

class BackOnRoad : public Component {
public:
    // The button, hidden until the bus is stuck.
    SL_FIELD(ObjRef, button);
    // A full-screen image, black, whose colour's alpha makes the fade; hidden while clear.
    SL_FIELD(Handle<Image>, fade);
    // The route to the next stop and the roads it runs on.
    SL_FIELD(Handle<RouteGuide>, guide);
    // From a road's centre line to the middle of its lane.
    SL_FIELD(float, laneOffset) = 2;
    SL_FIELD(float, stuckSeconds) = 3;
    // Seconds of the fade out, and again of the fade in.
    SL_FIELD(float, fadeSeconds) = 0.3f;

    // Bound to the button.
    void BackOnTheRoad();
    // Where the bus would be put now, and which way it would face; false without a road.
    bool lanePlace(Vec3& position, Vec3& forward) const;
    bool fading() const { return phase_ != Phase::Clear; }

    void onFrame() override;

private:
    enum class Phase { Clear, Out, In };
    void place();
    void setFade(float alpha);

    ObjRef bus_;
    float still_ = 0;
    Vec3 stuckAt_;
    // The bus's speed along its heading, smoothed over a quarter of a second.
    float smoothSpeed_ = 0;
    float sinceHeld_ = 1e9f;  // seconds since the throttle was last held
    Phase phase_ = Phase::Clear;
    float fadeTime_ = 0;
};

}  // namespace sl
