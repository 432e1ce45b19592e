#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/render/Frustum.h"
#include "platform/render/PassTimer.h"
#include "platform/render/SceneRendererShared.h"
#include "platform/render/SceneShaders.h"
#include "platform/render/Screenshot.h"
#include "platform/visual/SceneLighting.h"

namespace sl {

namespace {

// A composed mesh is dropped after this many frames without a draw (ten seconds at 60 fps).
constexpr int kIdleFramesBeforeDrop = 600;

}  // namespace

const SceneLighting& SceneRenderer::defaultLighting() {
    static const SceneLighting light;
    return light;
}

SceneRenderer::SceneRenderer() {
    if (const char* every = std::getenv("STOPLINE_OVERDRAW")) overdrawEvery_ = std::max(1, std::atoi(every));
    if (const char* shot = std::getenv("STOPLINE_OVERDRAW_SHOT")) overdrawShot_ = shot;
}

SceneRenderer::~SceneRenderer() {
    countTarget_.release();
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
    if (coverVao_) glDeleteVertexArrays(1, &coverVao_);
    if (coverBuffer_) glDeleteBuffers(1, &coverBuffer_);
}

GlShader* SceneRenderer::program(bool shadows, int lamps) {
    const int s = shadows ? 1 : 0, v = std::clamp((lamps + 1) / 2, 0, kLampVariants - 1);
    if (!meshBuilt_[s][v]) {
        std::string defines, error;
        if (shadows) defines += "#define SHADOWS\n";
        if (v > 0) defines += "#define LAMPS " + std::to_string(v * 2) + "\n";
        if (!mesh_[s][v].build(scene_shaders::kMeshVertex, scene_shaders::kMeshFragment, error, defines))
            return nullptr;
        meshBuilt_[s][v] = true;
    }
    return &mesh_[s][v];
}

bool SceneRenderer::init(std::string& error) {
    // The variants a day view uses are made now, so a broken driver shows at start; the lamps'
    // ones when night first needs them.
    for (int shadows = 0; shadows < 2; ++shadows) {
        const int s = shadows;
        std::string defines = shadows ? "#define SHADOWS\n" : "";
        if (!mesh_[s][0].build(scene_shaders::kMeshVertex, scene_shaders::kMeshFragment, error, defines)) return false;
        meshBuilt_[s][0] = true;
    }
    if (!depth_.build(scene_shaders::kDepthVertex, scene_shaders::kDepthFragment, error)) return false;
    if (!sky_.build(scene_shaders::kSkyVertex, scene_shaders::kSkyFragment, error)) return false;
    glGenVertexArrays(1, &skyVao_);
    if (!cover_.build(scene_shaders::kCoverVertex, scene_shaders::kDepthFragment, error)) return false;
    glGenVertexArrays(1, &coverVao_);
    glGenBuffers(1, &coverBuffer_);
    glBindVertexArray(coverVao_);
    glBindBuffer(GL_ARRAY_BUFFER, coverBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
    glGenBuffers(1, &instanceBuffer_);
    for (MeshShape s : {MeshShape::Box, MeshShape::Cylinder, MeshShape::Sphere, MeshShape::Plane})
        meshes_[MeshKey(s)] = std::make_unique<GpuMesh>(MeshData::unitShape(s));
    return true;
}

namespace {
bool droppingUploaded = false;
}  // namespace

void SceneRenderer::dropUploadedTriangles(bool drop) { droppingUploaded = drop; }

void SceneRenderer::dropUploaded(const DrawItem& item) {
    if (!item.mesh || item.key <= MeshKey(MeshShape::Custom) || item.mesh->vertices.empty()) return;
    auto it = meshes_.find(item.key);
    if (it == meshes_.end()) return;
    // The scene is only read here: the hand-over is reported, and made between frames (the
    // collector reads the key and box from the component from then on).
    MeshRenderer::Uploaded up{item.key, {}, {}, it->second->holders};
    item.mesh->vertexBox(up.lo, up.hi);
    uploads_.push_back({item.mesh, std::move(up)});
}

GpuMesh* SceneRenderer::meshFor(MeshKey key, const DrawItem* sample) {
    auto it = meshes_.find(key);
    if (it != meshes_.end()) return it->second.get();
    if (!sample || !sample->mesh) return nullptr;
    auto mesh = std::make_unique<GpuMesh>(MeshData::triangles(sample->mesh->vertices, sample->mesh->vertexColors));
    GpuMesh* raw = mesh.get();
    meshes_.emplace(key, std::move(mesh));
    return raw;
}

void SceneRenderer::coverDepth(const SceneView& view) {
    if (view.covered.empty()) return;
    // All the rectangles in one draw at the near plane, depth only: a scissored clear for each
    // costs the software rasteriser a full pass of its own, and a screen holds dozens of them.
    std::vector<float>& v = coverVertices_;
    v.clear();
    const float sx = 2.0f / float(std::max(view.width, 1)), sy = 2.0f / float(std::max(view.height, 1));
    for (const auto& r : view.covered) {
        const int x0 = std::max(r[0], view.x), y0 = std::max(r[1], view.y);
        const int x1 = std::min(r[0] + r[2], view.x + view.width), y1 = std::min(r[1] + r[3], view.y + view.height);
        if (x1 <= x0 || y1 <= y0) continue;
        const float ax = float(x0 - view.x) * sx - 1, bx = float(x1 - view.x) * sx - 1;
        const float ay = float(y0 - view.y) * sy - 1, by = float(y1 - view.y) * sy - 1;
        for (float f : {ax, ay, bx, ay, bx, by, ax, ay, bx, by, ax, by}) v.push_back(f);
    }
    if (v.empty()) return;
    cover_.use();
    glBindVertexArray(coverVao_);
    glBindBuffer(GL_ARRAY_BUFFER, coverBuffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STREAM_DRAW);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_TRUE);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(v.size() / 2));
    glDepthFunc(GL_LESS);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindVertexArray(0);
}

void SceneRenderer::render(const RenderList& list, const SceneView& view) {
    const SceneLighting& light = list.lighting ? *list.lighting : defaultLighting();
    stats_.meshes += list.items.size();

    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glFrontFace(GL_CW);  // the view's z flip turns the meshes' outward winding clockwise
    glCullFace(GL_BACK);

    // The moon casts no shadow worth a second pass; the night's lamps need the time more.
    const bool shadows = view.shadows && !light.night && light.sunColor.r + light.sunColor.g + light.sunColor.b > 0.05f;
    if (shadows) {
        framesWithoutShadows_ = 0;
        shadowPass(list, view, light);
        PassTimer::instance().mark(PassTimer::Shadows);
    }
    nightFrame_ = nightFrame_ || light.night;
    stats_.shadows = stats_.shadows || shadows;

    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(framebuffer));
    glViewport(view.x, view.y, view.width, view.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(view.x, view.y, view.width, view.height);
    if (view.clear) {
        const MeshColor& bg = view.sky ? light.fogColor : light.sky;
        glClearColor(bg.r, bg.g, bg.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    coverDepth(view);

    const Mat4 viewProj = view.proj * view.view;
    const Frustum shadowBox = Frustum::fromViewProj(shadow_.lightViewProj());
    // A perspective view's pixels per unit of size at unit distance; specks under 1.5 pixels across go.
    const float pixelsAtUnit = view.proj.at(3, 3) == 0 ? view.proj.at(1, 1) * float(view.height) * 0.5f : 0;
    const float minAngle = pixelsAtUnit > 0 ? 0.75f / pixelsAtUnit : 0;
    Lamps lamps = chooseLamps(list, view, light);
    // A driver that cannot build the lamps' variants still draws the street, unlit by them.
    if (!program(false, lamps.count) || !program(shadows, lamps.count)) lamps = {};
    const float fogDepth = view.fog && view.sky && light.fogEnd > light.fogStart ? light.fogEnd : 0;
    gather(list, Frustum::fromViewProj(viewProj), view, fogDepth, minAngle, shadows ? &shadowBox : nullptr);
    if (overdrawEvery_ > 0 && view.sky && probeCountdown_-- <= 0) {
        probeCountdown_ = overdrawEvery_ - 1;
        probeOverdraw(view, viewProj);
        glViewport(view.x, view.y, view.width, view.height);
        glScissor(view.x, view.y, view.width, view.height);
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
    }

    // Each program is set up for the view the first time a run needs it; each run then takes the
    // variant for the lamps that reach it (most of the city is out of every lamp's reach).
    std::vector<GlShader*> ready;
    GlShader* current = nullptr;
    auto useFor = [&](bool withShadows, const Lamps& set) {
        GlShader* p = program(withShadows, set.count);
        if (p != current) p->use();
        current = p;
        if (std::find(ready.begin(), ready.end(), p) == ready.end()) {
            ready.push_back(p);
            glUniformMatrix4fv(p->uniform("uViewProj"), 1, GL_FALSE, viewProj.m.data());
            setLightUniforms(*p, view, light);
            if (withShadows) {
                // From world to the map's texture coordinates and depth, with a small bias towards the sun.
                Mat4 bias = Mat4::translation({0.5f, 0.5f, 0.5f - 0.0008f}) * Mat4::scale({0.5f, 0.5f, 0.5f});
                const Mat4 m = bias * shadow_.lightViewProj();
                glUniformMatrix4fv(p->uniform("uShadowMatrix"), 1, GL_FALSE, m.m.data());
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, shadow_.texture());
                glUniform1i(p->uniform("uShadowMap"), 0);
            }
        }
        setLampUniforms(*p, set);
    };
    auto drawLit = [&](const Batches& b, bool withShadows) {
        if (b.runs.empty()) return;
        upload(b.packed);
        for (const Run& r : b.runs) {
            useFor(withShadows, lamps.count ? lampsReaching(lamps, r.lo, r.hi) : lamps);
            drawRun(r, false);
        }
    };
    stats_.lights = size_t(lamps.count);
    drawLit(opaque_, shadows);
    drawLit(unshadowed_, false);
    if (view.sky && view.clear) {
        drawSky(view, light);
        current = nullptr;
    }
    if (!translucent_.runs.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        drawLit(translucent_, shadows);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    if (droppingUploaded)
        for (const auto& [d, item] : visible_) dropUploaded(*item);
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

void SceneRenderer::endFrame() {
    const bool shadowed = framesWithoutShadows_ == 0;
    // A night scene casts no shadows for as long as it lasts: its first frame gives back the maps
    // of the sunlit scene before it, rather than hold them through the level's first seconds.
    const bool night = std::exchange(nightFrame_, false);
    if (++framesWithoutShadows_ == kIdleFramesBeforeDrop || (night && !shadowed)) {
        stillShadow_.release();
        shadow_.release();
        stillValid_ = false;
    }
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        const bool custom = it->first > MeshKey(MeshShape::Custom);
        if (custom && ++it->second->idleFrames > kIdleFramesBeforeDrop && it->second->holders.use_count() == 1)
            it = meshes_.erase(it);
        else
            ++it;
    }
}

}  // namespace sl
