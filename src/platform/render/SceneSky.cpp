// The scene renderer's sky, behind everything and only above the horizon.

#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/visual/SceneLighting.h"

namespace sl {

void SceneRenderer::drawSky(const SceneView& view, const SceneLighting& light) {
    sky_.use();
    const Mat4 inv = (view.proj * view.view).inverse();
    glUniformMatrix4fv(sky_.uniform("uInvViewProj"), 1, GL_FALSE, inv.m.data());
    auto vec3 = [&](const char* name, const MeshColor& c) { glUniform3f(sky_.uniform(name), c.r, c.g, c.b); };
    glUniform3f(sky_.uniform("uEye"), view.eye.x, view.eye.y, view.eye.z);
    vec3("uZenith", light.sky);
    vec3("uHorizon", light.fogColor);
    vec3("uSunColor", light.sunColor);
    const Vec3 sun = light.sunDirection.sqrLength() > 1e-6f ? light.sunDirection.normalized() : Vec3{0, -1, 0};
    glUniform3f(sky_.uniform("uSunDir"), sun.x, sun.y, sun.z);
    // Clouds a little brighter than the horizon, lit by the sun (grey-blue at night).
    const MeshColor cloud{std::min(1.0f, light.fogColor.r * 1.12f + light.sunColor.r * 0.12f),
                          std::min(1.0f, light.fogColor.g * 1.12f + light.sunColor.g * 0.12f),
                          std::min(1.0f, light.fogColor.b * 1.12f + light.sunColor.b * 0.12f), 1};
    vec3("uCloudColor", cloud);
    glUniform1f(sky_.uniform("uCloudCover"), std::clamp(light.cloudCover, 0.0f, 1.0f));
    const Vec3 moon = light.moonDirection.sqrLength() > 1e-6f ? light.moonDirection.normalized() : Vec3{0, 1, 0};
    glUniform1f(sky_.uniform("uNight"), light.night ? 1.0f : 0.0f);
    glUniform3f(sky_.uniform("uMoonDir"), moon.x, moon.y, moon.z);
    // Only where nothing was drawn: the depth buffer still holds the clear's far plane there; and
    // only down to a little below the horizon, where the clear's colour (the horizon's) already is
    // what the sky would draw.
    const int rows = skyRows(inv, view.eye, view.height);
    if (rows <= 0) return;
    glScissor(view.x, view.y + view.height - rows, view.width, rows);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glScissor(view.x, view.y, view.width, view.height);
}

int SceneRenderer::skyRows(const Mat4& invViewProj, Vec3 eye, int height) {
    // How far along the view's height (NDC -1 at the bottom) a ray through the left or right
    // edge dips below the horizon by more than this (sine of about 3 degrees).
    constexpr float kBelow = -0.05f;
    auto dip = [&](float x, float y) {
        const Mat4& m = invViewProj;
        const float w = m.at(3, 0) * x + m.at(3, 1) * y + m.at(3, 2) + m.at(3, 3);
        const Vec3 far = invViewProj.transformPoint({x, y, 1}) * (1 / w);
        const Vec3 d = far - eye;
        const float len = d.length();
        return len > 0 ? d.y / len : 0.0f;
    };
    float lowest = 1;
    for (float x : {-1.0f, 1.0f}) {
        // Upright views only: rays climb from the bottom of the view to its top.
        if (dip(x, 1) < dip(x, -1)) return height;
        if (dip(x, -1) >= kBelow) return height;
        if (dip(x, 1) < kBelow) continue;
        float lo = -1, hi = 1;
        for (int i = 0; i < 16; ++i) {
            const float mid = (lo + hi) * 0.5f;
            (dip(x, mid) < kBelow ? lo : hi) = mid;
        }
        lowest = std::min(lowest, lo);
    }
    if (lowest >= 1) return 0;
    // A row of slack for the rounding.
    return std::min(height, int(std::ceil((1 - lowest) * 0.5f * float(height))) + 1);
}

}  // namespace sl
