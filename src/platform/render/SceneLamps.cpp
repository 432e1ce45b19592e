// The scene renderer's light: the street lamps chosen for a view, and the uniforms the mesh
// programs take.

#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <vector>

#include "platform/render/Frustum.h"
#include "platform/visual/SceneLighting.h"

namespace sl {

namespace {

// Multiplies channel by channel; the result's alpha is fixed at 1, whatever the inputs hold.
MeshColor scaled(const MeshColor& a, const MeshColor& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, 1}; }

}  // namespace

SceneRenderer::Lamps SceneRenderer::chooseLamps(const RenderList& list, const SceneView& view,
                                                const SceneLighting& light) {
    Lamps out;
    // By day the sun drowns the street lamps; at night the nearest ones light their surroundings.
    if (!light.night) return out;
    // Only lamps whose light reaches into the view take one of the few places.
    const Frustum f = Frustum::fromViewProj(view.proj * view.view);
    // Holds pointers into `list.lights`, so sorting moves no light data; they are used only within
    // this call.
    std::vector<const LightItem*> near;
    for (const LightItem& l : list.lights)
        if (l.range > 0 && l.intensity > 0 && f.sphereVisible(l.position, l.range)) near.push_back(&l);
    const Vec3 eye = view.eye;
    // Distance to the near edge of a lamp's reach, negative once the eye is inside it. A lamp 30
    // away with range 12 scores 18 and beats one 25 away with range 5, which scores 20.
    auto score = [&](const LightItem* l) { return distance(l->position, eye) - l->range; };
    // The clamp comes before the cast, so a negative `maxLamps` gives 0 instead of a huge size,
    // and `n` never exceeds the places in the `Lamps` arrays.
    const size_t n = std::min(near.size(), size_t(std::clamp(view.maxLamps, 0, kMaxLamps)));
    std::partial_sort(near.begin(), near.begin() + long(n), near.end(),
                      [&](const LightItem* a, const LightItem* b) { return score(a) < score(b); });
    for (size_t i = 0; i < n; ++i) {
        const LightItem& l = *near[i];
        out.pos[i * 4 + 0] = l.position.x;
        out.pos[i * 4 + 1] = l.position.y;
        out.pos[i * 4 + 2] = l.position.z;
        // Range 10 is stored as 0.01. The filter above let through only ranges over 0, so this
        // never divides by zero.
        out.pos[i * 4 + 3] = 1.0f / (l.range * l.range);
        out.color[i * 3 + 0] = l.color.r * l.intensity;
        out.color[i * 3 + 1] = l.color.g * l.intensity;
        out.color[i * 3 + 2] = l.color.b * l.intensity;
    }
    out.count = int(n);
    return out;
}

SceneRenderer::Lamps SceneRenderer::lampsReaching(const Lamps& all, Vec3 lo, Vec3 hi) {
    Lamps out;
    for (int i = 0; i < all.count; ++i) {
        const float* p = all.pos + i * 4;
        // Gap between the lamp and the box along one axis, 0 when the lamp lies within its extent.
        // With lo.x 2, hi.x 6 and a lamp at 9, the three values are -7, 0 and 3, so the gap is 3.
        const float dx = std::max({lo.x - p[0], 0.0f, p[0] - hi.x});
        const float dy = std::max({lo.y - p[1], 0.0f, p[1] - hi.y});
        const float dz = std::max({lo.z - p[2], 0.0f, p[2] - hi.z});
        // p[3] is 1 / range squared.
        if ((dx * dx + dy * dy + dz * dz) * p[3] >= 1) continue;
        // Kept lamps are packed to the front in their old order, still nearest first, because the
        // shader is given a count of places and no gaps.
        std::copy(p, p + 4, out.pos + out.count * 4);
        std::copy(all.color + i * 3, all.color + i * 3 + 3, out.color + out.count * 3);
        ++out.count;
    }
    return out;
}

void SceneRenderer::setLampUniforms(GlShader& s, const Lamps& lamps) {
    if (lamps.count == 0) return;
    // A variant's spare places stay in the arrays' zeros: no colour, no light.
    const int places = std::min(kMaxLamps, (lamps.count + 1) / 2 * 2);
    // Three lamps give four places, the same rounding to pairs that `program` uses to pick the
    // variant.
    glUniform4fv(s.uniform("uLightPos"), places, lamps.pos);
    glUniform3fv(s.uniform("uLightColor"), places, lamps.color);
}

// Uniforms go to the program in use, so `s` must be current before this is called; `useFor` in
// `render` sees to that.
void SceneRenderer::setLightUniforms(GlShader& s, const SceneView& view, const SceneLighting& light) {
    auto vec3 = [&](const char* name, float x, float y, float z) { glUniform3f(s.uniform(name), x, y, z); };
    vec3("uEye", view.eye.x, view.eye.y, view.eye.z);
    const Vec3 fwd = view.forward.sqrLength() > 1e-6f ? view.forward.normalized() : Vec3::forward();
    vec3("uViewForward", fwd.x, fwd.y, fwd.z);
    vec3("uAmbientSky", light.ambient.r, light.ambient.g, light.ambient.b);
    const MeshColor ground = scaled(light.ambient, light.groundBounce);
    vec3("uAmbientGround", ground.r, ground.g, ground.b);
    vec3("uSunColor", light.sunColor.r, light.sunColor.g, light.sunColor.b);
    const Vec3 sun = light.sunDirection.normalized();
    vec3("uSunDir", sun.x, sun.y, sun.z);
    vec3("uFogColor", light.fogColor.r, light.fogColor.g, light.fogColor.b);
    // The fog goes over as its start and one over its span: 40 to 140 gives 0.01. With fog off, or
    // an end not beyond the start, the factor is 0 and nothing is divided.
    const float span = light.fogEnd - light.fogStart;
    glUniform2f(s.uniform("uFog"), light.fogStart, view.fog && span > 0 ? 1.0f / span : 0.0f);
}

}  // namespace sl
