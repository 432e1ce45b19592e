#include "content/BusParts.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/visual/MeshRenderer.h"

namespace sl::bus {

namespace {

constexpr MeshColor kTyre{0.07f, 0.07f, 0.07f, 1};
constexpr MeshColor kRim{0.78f, 0.79f, 0.8f, 1};
constexpr MeshColor kHub{0.35f, 0.36f, 0.38f, 1};

// A tyre with its rim and hub, axle along x, centred.
void wheelMesh(MeshBuilder& b, float radius, float width) {
    b.cylinder({}, 0, radius, width, kTyre, 16);
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * (width * 0.5f + 0.005f);
        b.disc({x, 0, 0}, 0, radius * 0.64f, kRim, 16, side);
        b.disc({x + side * 0.004f, 0, 0}, 0, radius * 0.24f, kHub, 8, side);
    }
}

}  // namespace

// The wheels on the physics' axles, each its own object so it can turn, and the tourer's
// trailing pair.
void wheels(World& w, GameObject* model, const Shape& s) {
    MeshBuilder tyre;
    wheelMesh(tyre, kWheelRadius, kTyreWidth);
    const float wx = kHalfWidth - kTyreWidth * 0.5f + 0.03f;
    for (float z : {kFrontAxle, kRearAxle})
        for (float x : {-wx, wx}) {
            GameObject* wheel = marker(w, model, "Wheel", {x, kWheelRadius, z});
            MeshBuilder copy = tyre;
            copy.moveInto(*wheel->addComponent<MeshRenderer>());
        }
    if (s.body == buses::BusBody::HighDeck) {
        // The tourer's trailing axle rolls along; only the driven pair and the steered pair are wheels.
        MeshBuilder tag;
        for (float x : {-wx, wx}) {
            tag.place({x, kWheelRadius, kRearAxle - 1.35f});
            wheelMesh(tag, kWheelRadius, kTyreWidth);
        }
        tag.place({});
        tag.attach(w, model, "TagAxle");
    }
}

}  // namespace sl::bus
