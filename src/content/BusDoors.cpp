#include <string>
#include <vector>

#include "content/BusParts.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/visual/MeshRenderer.h"

namespace sl::bus {

namespace {

// A leaf, `width` along the bus and `height` tall, centred: glass in a dark frame, a painted kick
// panel at the foot, its leading edge's rubber seal towards +z.
void doorLeafMesh(MeshBuilder& b, MeshColor paint, float width, float height) {
    const float hh = height * 0.5f, hz = width * 0.5f;
    b.box({0, 0.1f, 0}, {0.03f, height - 0.3f, width}, shade(kGlass, 1.3f));
    b.box({0, -hh + 0.2f, 0}, {0.05f, 0.4f, width + 0.02f}, paint);
    b.box({0, hh - 0.03f, 0}, {0.06f, 0.07f, width + 0.04f}, kRubber);
    b.box({0, -hh + 0.03f, 0}, {0.06f, 0.07f, width + 0.04f}, kRubber);
    for (float z : {-hz, hz}) b.box({0, 0, z}, {0.06f, height, 0.05f}, kRubber);
    b.box({0, 0, hz + 0.03f}, {0.07f, height, 0.04f}, kRubber);
}

}  // namespace

std::vector<Leaf> leaves(const Shape& s) {
    std::vector<Leaf> out;
    const float bottom = kSkirtY + 0.06f, height = s.doorTop() - bottom, y = bottom + height * 0.5f;
    const float x = kHalfWidth + 0.04f;
    for (size_t i = 0; i < s.doors.size(); ++i) {
        const Door& d = s.doors[i];
        const std::string name = i == 0 ? "FrontDoor" : "RearDoor";
        if (d.leaves == 1) {
            // A coach's door steps out and slides back along the body.
            out.push_back({name, {x, y, d.z}, d.width, height, 0, 0, 0, -(d.width - 0.05f)});
        } else {
            // A pair parts in the middle, each leaf swinging in about its outer edge to stand
            // across the end of the doorway: a leaf sliding forward would pass the front.
            const float w = d.width * 0.5f, h = w * 0.5f;
            out.push_back({name, {x, y, d.z - 2 * h}, w, height, h, 0, -90, 0});
            out.push_back({name + "2", {x, y, d.z + 2 * h}, w, height, -h, 180, 90, 0});
        }
    }
    return out;
}

void leafMesh(MeshBuilder& b, const Leaf& l, MeshColor paint, Vec3 origin) {
    b.place(origin + Vec3{0, 0, l.middle}, l.yaw);
    doorLeafMesh(b, paint, l.width, l.height);
    b.place({});
}

// The leaves open from their places when the stop logic sets "dooropen", and close on "doorclose".
GameObject* doors(World& w, GameObject* bus, const buses::BusType& type, const Shape& s) {
    GameObject* holder = w.createObject("Doors", bus);
    for (const Leaf& l : leaves(s)) {
        GameObject* leaf = marker(w, holder, l.name, l.at);
        MeshBuilder b;
        leafMesh(b, l, type.body);
        b.moveInto(*leaf->addComponent<MeshRenderer>());
        auto* anim = leaf->addComponent<Animator>();
        anim->addParameter("dooropen");
        anim->addParameter("doorclose", true);
        anim->addPose("dooropen", {l.slide == 0 ? 0.0f : 0.12f, 0, l.slide}, {0, l.swing, 0});
    }
    return holder;
}

}  // namespace sl::bus
