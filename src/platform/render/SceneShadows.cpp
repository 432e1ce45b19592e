// The scene renderer's shadows from the sun: the scenery's map kept while it holds, and what
// moves added each frame.

#include "platform/render/SceneRenderer.h"

#include <cmath>

#include "platform/render/Frustum.h"
#include "platform/render/SceneRendererShared.h"

namespace sl {

namespace {

// What is worth a place in the shadow map. Ground larger than the whole map and flat things
// (roads, markings, water) shadow nothing another mesh stands on, yet would fill the map.
bool castsShadow(const DrawItem& item, float shadowRadius) {
    if (!item.castShadows || item.color.a < 0.999f) return false;
    // Too big to be anything but ground, or too small for its shadow to be seen from the bus.
    if (item.radius > shadowRadius * 4 || item.radius < 0.12f) return false;
    if (closedShape(item.key) || item.key == MeshKey(MeshShape::Plane)) {
        const float height =
            std::fabs(item.model.at(1, 0)) + std::fabs(item.model.at(1, 1)) + std::fabs(item.model.at(1, 2));
        if (height < 0.1f) return false;
    }
    return true;
}

// The shadow box reaches this much further than the view's shadow radius, and is moved only when
// its centre falls further behind than that: the scenery's map is then redrawn about every ten
// metres of driving instead of every frame.
constexpr float kShadowSlack = 0.2f;

}  // namespace

void SceneRenderer::gatherCasters(const RenderList& list, const Frustum& f, float shadowRadius, bool still,
                                  Batches& out) {
    out.reset();
    for (const DrawItem& item : list.items)
        if (item.still == still && castsShadow(item, shadowRadius) && f.sphereVisible(item.centre, item.radius))
            out.add(item, instanceOf(item));
    out.pack();
}

void SceneRenderer::drawCasters(Batches& casters) {
    if (casters.runs.empty()) return;
    upload(casters.packed);
    // Back faces into the map, pushed a little further: lit faces then do not shadow themselves.
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    drawRuns(casters.runs, true);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
}

void SceneRenderer::shadowPass(const RenderList& list, const SceneView& view, const SceneLighting& light) {
    const bool resized = stillShadow_.ensure(view.shadowMapSize, view.smoothShadows);
    shadow_.ensure(view.shadowMapSize, view.smoothShadows);
    const float radius = view.shadowRadius * (1 + kShadowSlack);
    const Vec3 want = view.eye + view.forward * (view.shadowRadius * 0.6f);
    // How far the box's centre is from where it should be, across the sun's rays.
    const Vec3 sun = light.sunDirection.sqrLength() > 1e-6f ? light.sunDirection.normalized() : Vec3{0, -1, 0};
    const Vec3 off = want - shadowFocus_;
    const Vec3 across = off - sun * dot(off, sun);
    if (!stillValid_ || resized || across.length() > view.shadowRadius * kShadowSlack ||
        list.stillVersion != stillVersion_ || dot(sun, stillSun_) < 0.99999f) {
        shadowFocus_ = want;
        stillSun_ = sun;
        stillVersion_ = list.stillVersion;
        stillValid_ = true;
        stillShadow_.setBox(shadowFocus_, sun, radius);
        gatherCasters(list, Frustum::fromViewProj(stillShadow_.lightViewProj()), view.shadowRadius, true, casters_);
        stillShadow_.begin();
        depth_.use();
        glUniformMatrix4fv(depth_.uniform("uLightViewProj"), 1, GL_FALSE, stillShadow_.lightViewProj().m.data());
        drawCasters(casters_);
        ++stats_.stillShadowDraws;
    }
    gatherCasters(list, Frustum::fromViewProj(stillShadow_.lightViewProj()), view.shadowRadius, false, movingCasters_);
    shadow_.beginFrom(stillShadow_);
    depth_.use();
    glUniformMatrix4fv(depth_.uniform("uLightViewProj"), 1, GL_FALSE, shadow_.lightViewProj().m.data());
    drawCasters(movingCasters_);
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace sl
