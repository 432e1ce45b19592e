#pragma once
// A model's animation controller, reduced to what the game drives: named boolean flags
// ("dooropen", "doorclose", "iswalk", "issit", "isstand", "isidle").
//
// Until real clips exist, an animator can show its state with poses: a pose is an offset from
// the target's rest placement (taken on the first frame it has poses) that the target eases into while the
// pose's flag is set. With several flags set the pose added last wins; with none, the target
// eases back to rest. A door leaf, say, gets addPose("dooropen", {}, {0, -95, 0}). Poses move on
// game time, so they hold while the game is paused. An animator without poses never touches the
// transform.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace sl {

class Animator : public Component {
public:
    // Declares a flag with its starting value (a flag that is set is declared by that too).
    void addParameter(std::string name, bool initial = false);
    void setBool(std::string_view name, bool value);
    // False for a flag that was never declared or set.
    bool getBool(std::string_view name) const;
    bool hasParameter(std::string_view name) const;
    const std::vector<std::pair<std::string, bool>>& parameters() const { return params_; }

    // The object the poses move; the animator's own object when empty.
    ObjRef target;
    SL_FIELD(float, blendTime) = 0.6f;  // game seconds from one pose to the next
    void addPose(std::string flag, Vec3 positionOffset, Vec3 eulerOffset);
    // 1 once the current pose (or rest) has been reached.
    float blendProgress() const { return progress_; }

    void onFrame() override;

private:
    struct Pose {
        std::string flag;
        Vec3 position;
        Vec3 euler;
    };
    struct Offset {
        Vec3 position;
        Vec3 euler;
    };
    GameObject* targetObject() const;
    int activePose() const;  // -1: rest

    std::vector<std::pair<std::string, bool>> params_;
    std::vector<Pose> poses_;
    bool restKnown_ = false;
    Vec3 restPosition_;
    Quat restRotation_;
    int goal_ = -1;
    Offset from_;
    Offset now_;
    float progress_ = 1;
};

}  // namespace sl
