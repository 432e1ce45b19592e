/*
 * Builds the bus's switchable lamps as glowing boxes just off the body's ends, grouped under named
 * objects so that one setActive call turns a whole group on or off. Brake lamps and indicators
 * start dark, while the headlamps, with their point light and road pool, start according to
 * `night`.
 */
#include "content/BusParts.h"
#include "content/MeshParts.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/visual/PointLight.h"

namespace sl::bus {

namespace {

constexpr MeshColor kBrake{0.95f, 0.08f, 0.05f, 1};
constexpr MeshColor kHeadlamp{1.0f, 0.97f, 0.85f, 1};

}  // namespace

void lamps(World& w, GameObject* bus, const Shape& s, bool night) {
    // The boxes are 0.03 deep, so centring them 0.03 beyond each end leaves their inner faces
    // 0.015 clear of it.
    const float hw = kHalfWidth, zf = s.front + 0.03f, zr = s.rear - 0.03f;
    GameObject* brakes = w.createObject("backlights", bus);
    for (float x : {-(hw - 0.23f), hw - 0.23f})
        meshPart(w, brakes, "Brake", MeshShape::Box, {0.28f, 0.56f, 0.03f}, {x, 0.97f, zr}, kBrake, true);
    brakes->setActive(false);

    // Child 0 the right-hand lamps, child 1 the left-hand ones; the indicators switch them.
    GameObject* signals = w.createObject("carsignals", bus);
    for (float side : {1.0f, -1.0f}) {
        GameObject* group = w.createObject(side > 0 ? "Right" : "Left", signals);
        meshPart(w, group, "Front", MeshShape::Box, {0.14f, 0.2f, 0.03f}, {side * (hw - 0.18f), 0.77f, zf}, kAmber,
                 true);
        // Spans y 1.24 to 1.51, sitting directly on the brake lamp, which ends at 1.25.
        meshPart(w, group, "Rear", MeshShape::Box, {0.28f, 0.27f, 0.03f}, {side * (hw - 0.23f), 1.375f, zr}, kAmber,
                 true);
        group->setActive(false);
    }
    // Parent and side groups both start inactive, so a side shows only once both are switched on.
    signals->setActive(false);

    GameObject* head = w.createObject("Headlights", bus);
    for (float x : {-(hw - 0.57f), hw - 0.57f})
        meshPart(w, head, "Lamp", MeshShape::Box, {0.5f, 0.18f, 0.03f}, {x, 0.77f, zf}, kHeadlamp, true);
    // Six ahead of the front with range 28, the light reaches about 34 past the nose.
    GameObject* beam = marker(w, head, "Beam", {0, 1.0f, s.front + 6});
    auto* light = beam->addComponent<PointLight>();
    light->color = kHeadlamp;
    light->range = 28;
    light->intensity = 1.4f;
    headlightPool(w, head, {0, 0, s.front + 0.1f}, 2.4f, 34);
    head->setActive(night);
}

}  // namespace sl::bus
