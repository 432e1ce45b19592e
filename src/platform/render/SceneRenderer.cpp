#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/render/Frustum.h"
#include "platform/render/PassTimer.h"
#include "platform/render/SceneShaders.h"
#include "platform/render/Screenshot.h"
#include "platform/visual/SceneLighting.h"

namespace sl {

namespace {

// A composed mesh is dropped after this many frames without a draw (ten seconds at 60 fps).
constexpr int kIdleFramesBeforeDrop = 600;

// Keys below this are the unit shapes.
constexpr MeshKey kFirstComposedKey = 16;

bool closedShape(MeshKey key) {
    return key == MeshKey(MeshShape::Box) || key == MeshKey(MeshShape::Cylinder) || key == MeshKey(MeshShape::Sphere);
}

MeshInstance instanceOf(const DrawItem& item) {
    MeshInstance inst{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) inst.model[r * 4 + c] = item.model.at(r, c);
    const auto n = item.model.normalMatrix();
    std::copy(n.begin(), n.end(), inst.normal);
    inst.color[0] = item.color.r;
    inst.color[1] = item.color.g;
    inst.color[2] = item.color.b;
    inst.color[3] = item.color.a;
    inst.emissive = item.emissive ? 1.0f : 0.0f;
    return inst;
}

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

// Order of the opaque meshes: near ones first, so the depth test rejects what they hide before
// it is shaded; among those the camera is inside of (the ground, a long road), the large ones
// last, since most of them is hidden by what stands on them.
float drawOrder(const DrawItem& item, Vec3 eye) {
    const float d = std::max(0.0f, distance(item.centre, eye) - item.radius);
    return d + item.radius * 0.25f;
}

// Which of the opaque runs go first, before the near-to-far order among them: the composed meshes,
// which stand on or are laid over the big plain boxes (a facade's glass and pillars on a
// building's walls, paint on the asphalt, the bus on the road), then the boxes (walls, roads,
// sidewalks, the ground), so that the depth test throws away the parts of those already covered
// before they are shaded. (Putting what glows first as well, lit windows over dark glass, costs
// more than it saves: the far windows then go in before the near walls that hide them.)
int layerOf(const DrawItem& item) { return item.key < kFirstComposedKey ? 1 : 0; }

MeshColor scaled(const MeshColor& a, const MeshColor& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, 1}; }

}  // namespace

const SceneLighting& SceneRenderer::defaultLighting() {
    static const SceneLighting light;
    return light;
}

void SceneRenderer::Batches::reset() {
    for (Bucket& b : buckets) {
        b.instances.clear();
        b.items.clear();
    }
    packed.clear();
    sources.clear();
    runs.clear();
}

void SceneRenderer::Batches::add(const DrawItem& item, MeshInstance inst, float order) {
    auto it = index.find(item.key);
    size_t i;
    if (it == index.end()) {
        i = buckets.size();
        index.emplace(item.key, i);
        buckets.push_back({item.key, &item, {}, {}, {}, {}});
    } else {
        i = it->second;
    }
    Bucket& b = buckets[i];
    const Vec3 r{item.radius, item.radius, item.radius};
    if (b.instances.empty()) {
        b.sample = &item;
        b.order = order;
        b.lo = item.centre - r;
        b.hi = item.centre + r;
    } else {
        b.lo = {std::min(b.lo.x, item.centre.x - r.x), std::min(b.lo.y, item.centre.y - r.y),
                std::min(b.lo.z, item.centre.z - r.z)};
        b.hi = {std::max(b.hi.x, item.centre.x + r.x), std::max(b.hi.y, item.centre.y + r.y),
                std::max(b.hi.z, item.centre.z + r.z)};
    }
    b.instances.push_back(inst);
    b.items.push_back(&item);
}

void SceneRenderer::Batches::pack(bool layered) {
    std::vector<const Bucket*> order;
    for (const Bucket& b : buckets)
        if (!b.instances.empty()) order.push_back(&b);
    if (layered) {
        auto rank = [](const Bucket* b) { return std::pair<int, float>(layerOf(*b->sample), b->order); };
        std::stable_sort(order.begin(), order.end(),
                         [&](const Bucket* a, const Bucket* b) { return rank(a) < rank(b); });
    }
    for (const Bucket* bp : order) {
        const Bucket& b = *bp;
        const bool cull = closedShape(b.key) || b.sample->oneSided;
        runs.push_back({b.key, b.sample, cull, b.order, packed.size(), b.instances.size(), b.lo, b.hi});
        packed.insert(packed.end(), b.instances.begin(), b.instances.end());
        sources.insert(sources.end(), b.items.begin(), b.items.end());
    }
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
    // The list hands out its sources read-only; this is the one write, and the collector reads
    // the key and box from here from now on.
    auto& m = const_cast<MeshRenderer&>(*item.mesh);
    MeshRenderer::Uploaded up{item.key, {}, {}, it->second->holders};
    m.vertexBox(up.lo, up.hi);
    m.uploaded = std::move(up);
    std::vector<Vec3>().swap(m.vertices);
    std::vector<MeshColor>().swap(m.vertexColors);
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

void SceneRenderer::gatherCasters(const RenderList& list, const Frustum& f, float shadowRadius, bool still,
                                  Batches& out) {
    out.reset();
    for (const DrawItem& item : list.items)
        if (item.still == still && castsShadow(item, shadowRadius) && f.sphereVisible(item.centre, item.radius))
            out.add(item, instanceOf(item));
    out.pack();
}

void SceneRenderer::gather(const RenderList& list, const Frustum& f, const SceneView& view, float fogDepth,
                           float minAngle, const Frustum* shadowBox) {
    const Vec3 eye = view.eye;
    opaque_.reset();
    unshadowed_.reset();
    translucent_.reset();
    visible_.clear();
    for (const DrawItem& item : list.items) {
        if (item.radius < view.minRadius || (view.map && !item.onMap) || !f.sphereVisible(item.centre, item.radius))
            continue;
        // Wholly in the fog: it would come out the fog's colour, which the horizon already is.
        if (fogDepth > 0 && dot(item.centre - eye, view.forward) - item.radius > fogDepth) continue;
        // Too far off to cover more than a pixel or so: its triangles would cost and show nothing.
        if (minAngle > 0 && item.radius < minAngle * distance(item.centre, eye)) continue;
        visible_.push_back({drawOrder(item, eye), &item});
    }
    stats_.drawn += visible_.size();
    // Near to far, so the rasteriser's depth test throws away hidden pixels before shading them;
    // translucent meshes then far to near, so they blend over what is behind them.
    std::sort(visible_.begin(), visible_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [d, item] : visible_) {
        if (item->color.a < 0.999f) continue;
        // Wholly outside the sun's box nothing can shade it: the lookup would read lit anyway.
        Batches& to = !shadowBox || shadowBox->sphereVisible(item->centre, item->radius) ? opaque_ : unshadowed_;
        to.add(*item, instanceOf(*item), d);
    }
    for (auto it = visible_.rbegin(); it != visible_.rend(); ++it)
        if (it->second->color.a < 0.999f) translucent_.add(*it->second, instanceOf(*it->second));
    // At night too the shapes go by kind, one run each: kept apart by place, so that each run
    // took only the lamps reaching its patch of ground, the extra draws and lamp programs cost
    // more than the lamps left out of the covered pixels saved.
    opaque_.pack(true);
    unshadowed_.pack(true);
    translucent_.pack();
}

void SceneRenderer::upload(const std::vector<MeshInstance>& data) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const size_t bytes = data.size() * sizeof(MeshInstance);
    // A fresh store each time lets the driver keep the previous one for draws still in flight.
    instanceCapacity_ = std::max(instanceCapacity_, bytes);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), data.data());
}

void SceneRenderer::drawRuns(const std::vector<Run>& runs, bool depthOnly) {
    for (const Run& r : runs) drawRun(r, depthOnly);
}

void SceneRenderer::drawRun(const Run& r, bool depthOnly) {
    GpuMesh* mesh = meshFor(r.key, r.sample);
    if (!mesh) return;
    // The shadow map takes a solid's back faces; a one-sided sheet has none, so composed meshes
    // go in whole.
    if (depthOnly ? closedShape(r.key) : r.cull)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
    mesh->draw(instanceBuffer_, r.first, r.count);
    ++stats_.drawCalls;
    if (!depthOnly) stats_.triangles += mesh->triangleCount() * r.count;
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

void SceneRenderer::probeOverdraw(const SceneView& view, const Mat4& viewProj) {
#ifndef __EMSCRIPTEN__
    // Occlusion counts are desktop GL's; GLES only tells whether any sample passed.
    if (GlShader::gles()) return;
    std::string error;
    if (!count_.id() && !count_.build(scene_shaders::kDepthVertex, scene_shaders::kCountFragment, error)) return;
    if (!countSky_.id() && !countSky_.build(scene_shaders::kSkyVertex, scene_shaders::kCountFragment, error)) return;
    if ((countTarget_.width != view.width || countTarget_.height != view.height) &&
        !countTarget_.create(view.width, view.height))
        return;
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, countTarget_.fbo);
    glViewport(0, 0, view.width, view.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, view.width, view.height);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    coverDepth(view);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    GLuint query = 0;
    glGenQueries(1, &query);
    overdraw_ = {};
    auto counted = [&](const std::string& label, size_t triangles, auto draw) {
        auto samples = [&] {
            glBeginQuery(GL_SAMPLES_PASSED, query);
            draw();
            glEndQuery(GL_SAMPLES_PASSED);
            GLuint n = 0;
            glGetQueryObjectuiv(query, GL_QUERY_RESULT, &n);
            return size_t(n);
        };
        // First all it covers, with nothing written; then what passes the depth test as drawn.
        GLint func = GL_LESS;
        GLboolean mask = GL_TRUE;
        glGetIntegerv(GL_DEPTH_FUNC, &func);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glDepthMask(GL_FALSE);
        glDepthFunc(GL_ALWAYS);
        const size_t covered = samples();
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(mask);
        glDepthFunc(GLenum(func));
        const size_t shaded = samples();
        overdraw_.addDraw(label, shaded, covered, triangles);
    };
    auto pass = [&](const Batches& b) {
        if (b.runs.empty()) return;
        upload(b.packed);
        count_.use();
        glUniformMatrix4fv(count_.uniform("uLightViewProj"), 1, GL_FALSE, viewProj.m.data());
        for (const Run& r : b.runs) {
            GpuMesh* mesh = meshFor(r.key, r.sample);
            if (!mesh) continue;
            if (r.cull)
                glEnable(GL_CULL_FACE);
            else
                glDisable(GL_CULL_FACE);
            for (size_t i = 0; i < r.count; ++i) {
                const DrawItem& item = *b.sources[r.first + i];
                static constexpr const char* kShapes[] = {"box", "cylinder", "sphere", "plane"};
                const char* kind = item.key < std::size(kShapes) ? kShapes[item.key] : "mesh";
                const std::string name = item.mesh ? item.mesh->gameObject().name() : std::string("?");
                counted(OverdrawReport::label(name, kind) + (item.color.a < 0.999f ? " blended" : ""),
                        mesh->triangleCount(), [&] { mesh->draw(instanceBuffer_, r.first + i, 1); });
            }
        }
    };
    pass(opaque_);
    pass(unshadowed_);
    if (view.sky && view.clear) {
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        countSky_.use();
        const Mat4 inv = viewProj.inverse();
        glUniformMatrix4fv(countSky_.uniform("uInvViewProj"), 1, GL_FALSE, inv.m.data());
        glBindVertexArray(skyVao_);
        counted("sky", 1, [] { glDrawArrays(GL_TRIANGLES, 0, 3); });
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LESS);
    }
    glDepthMask(GL_FALSE);
    pass(translucent_);
    glDepthMask(GL_TRUE);
    glDeleteQueries(1, &query);
    glDisable(GL_BLEND);

    const std::vector<unsigned char> px = Screenshot::readBound(view.width, view.height);
    overdraw_.addImage(view.width, view.height, px);
    ++overdrawViews_;
    std::fprintf(stderr, "overdraw view %d\n%s", overdrawViews_, overdraw_.format().c_str());
    if (!overdrawShot_.empty())
        Screenshot::writePng(overdrawShot_ + std::to_string(overdrawViews_) + ".png", view.width, view.height,
                             OverdrawReport::heatmap(px));
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(framebuffer));
#else
    (void)view;
    (void)viewProj;
#endif
}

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

SceneRenderer::Lamps SceneRenderer::chooseLamps(const RenderList& list, const SceneView& view,
                                                const SceneLighting& light) {
    Lamps out;
    // By day the sun drowns the street lamps; at night the nearest ones light their surroundings.
    if (!light.night) return out;
    // Only lamps whose light reaches into the view take one of the few places.
    const Frustum f = Frustum::fromViewProj(view.proj * view.view);
    std::vector<const LightItem*> near;
    for (const LightItem& l : list.lights)
        if (l.range > 0 && l.intensity > 0 && f.sphereVisible(l.position, l.range)) near.push_back(&l);
    const Vec3 eye = view.eye;
    auto score = [&](const LightItem* l) { return distance(l->position, eye) - l->range; };
    const size_t n = std::min(near.size(), size_t(std::clamp(view.maxLamps, 0, kMaxLamps)));
    std::partial_sort(near.begin(), near.begin() + long(n), near.end(),
                      [&](const LightItem* a, const LightItem* b) { return score(a) < score(b); });
    for (size_t i = 0; i < n; ++i) {
        const LightItem& l = *near[i];
        out.pos[i * 4 + 0] = l.position.x;
        out.pos[i * 4 + 1] = l.position.y;
        out.pos[i * 4 + 2] = l.position.z;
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
        const float dx = std::max({lo.x - p[0], 0.0f, p[0] - hi.x});
        const float dy = std::max({lo.y - p[1], 0.0f, p[1] - hi.y});
        const float dz = std::max({lo.z - p[2], 0.0f, p[2] - hi.z});
        // p[3] is 1 / range squared.
        if ((dx * dx + dy * dy + dz * dz) * p[3] >= 1) continue;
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
    glUniform4fv(s.uniform("uLightPos"), places, lamps.pos);
    glUniform3fv(s.uniform("uLightColor"), places, lamps.color);
}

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
    const float span = light.fogEnd - light.fogStart;
    glUniform2f(s.uniform("uFog"), light.fogStart, view.fog && span > 0 ? 1.0f / span : 0.0f);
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
