#include "content/DetailRange.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace sl {

namespace {
// A bus covers under five metres in ten frames; the range has room for that.
constexpr int64_t kFramesBetweenChecks = 10;
}  // namespace

void DetailRange::add(GameObject* part, Vec3 centre) {
    parts.emplace_back(part);
    centres.push_back(centre);
}

void DetailRange::onFrame() {
    const int64_t frame = time().frameCount;
    if (frame < nextCheck_) return;
    nextCheck_ = frame + kFramesBetweenChecks;
    // The player's bus is chosen after the scene starts; look for it until there is one.
    if (!player_.get() || !player_->activeInHierarchy()) player_ = ObjRef(world().findWithTag("Player"));
    const GameObject* p = player_.get();
    if (!p) return;
    const Vec3 at = p->position();
    const float r2 = range * range;
    for (size_t i = 0; i < parts.size() && i < centres.size(); ++i) {
        GameObject* part = parts[i].get();
        if (!part) continue;
        const float dx = centres[i].x - at.x, dz = centres[i].z - at.z;
        const bool near = dx * dx + dz * dz < r2;
        if (part->activeSelf() != near) part->setActive(near);
    }
}

}  // namespace sl

using sl::DetailRange;

SL_REGISTER_CLASS(DetailRange) {}
