#include "content/NightGlow.h"

#include <cmath>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/visual/MeshRenderer.h"
#include "traffic/SignalHead.h"

namespace sl {

namespace {

// Metres across the halo, and how strong its middle is.
constexpr float kHaloRadius = 0.95f;
constexpr float kHaloCore = 0.55f;
constexpr int kHaloSides = 12;

struct Halo {
    std::vector<Vec3> vertices;
    std::vector<MeshColor> colours;
};

// A disc facing +z, just in front of the lamp's face: strongest round the lamp and fading to
// nothing at the rim, the fade carried by the corners' alpha. Wound to be seen from ahead.
Halo haloMesh() {
    Halo h;
    const Vec3 c{0, 0, 0.03f};
    constexpr float kInner = 0.16f;
    const MeshColor core{1, 1, 1, kHaloCore}, rim{1, 1, 1, 0};
    auto at = [&](float r, int k) {
        const float a = float(k) * 2 * kPi / kHaloSides;
        return c + Vec3{std::cos(a), std::sin(a), 0} * r;
    };
    auto tri = [&](Vec3 a, MeshColor ca, Vec3 b, MeshColor cb, Vec3 d, MeshColor cd) {
        h.vertices.insert(h.vertices.end(), {a, b, d});
        h.colours.insert(h.colours.end(), {ca, cb, cd});
    };
    for (int k = 0; k < kHaloSides; ++k) {
        tri(c, core, at(kInner, k), core, at(kInner, k + 1), core);
        tri(at(kInner, k), core, at(kHaloRadius, k), rim, at(kHaloRadius, k + 1), rim);
        tri(at(kInner, k), core, at(kHaloRadius, k + 1), rim, at(kInner, k + 1), core);
    }
    return h;
}

void halo(World& w, GameObject* lamp, const Halo& mesh) {
    const auto* face = lamp->getComponent<MeshRenderer>();
    if (!face) return;
    GameObject* h = w.createObject("Halo", lamp);
    auto* m = h->addComponent<MeshRenderer>();
    m->shape = MeshShape::Custom;
    m->oneSided = true;
    m->vertices = mesh.vertices;
    m->vertexColors = mesh.colours;
    // Under 1 so it is drawn blended, after what stands behind it.
    m->color = {face->color.r, face->color.g, face->color.b, 0.99f};
    m->emissive = true;
    m->castShadows = false;
    m->onMap = false;
}

}  // namespace

void addSignalHalos(World& w) {
    const Halo mesh = haloMesh();
    for (SignalHead* head : w.findComponents<SignalHead>(true)) {
        GameObject& h = head->gameObject();
        for (size_t k = 0; k < 3 && k < h.childCount(); ++k) {
            GameObject* lamp = h.child(k);
            halo(w, lamp, mesh);
            if (GameObject* twin = lamp->find("Pole lamp")) halo(w, twin, mesh);
        }
    }
}

}  // namespace sl
