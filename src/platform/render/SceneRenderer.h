#pragma once
// Draws a RenderList into the bound framebuffer: an optional shadow pass from the sun, then the
// opaque meshes, then the translucent ones. Meshes are grouped by shape and drawn instanced, so
// a city of thousands of boxes costs a handful of draw calls.

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/GlShader.h"
#include "platform/render/GpuMesh.h"
#include "platform/render/OverdrawReport.h"
#include "platform/render/RenderList.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/ShadowMap.h"
#include "platform/visual/SceneLighting.h"

namespace sl {

class Frustum;

struct SceneView {
    Mat4 view;
    Mat4 proj;
    Vec3 eye;
    Vec3 forward{0, 0, 1};
    // Viewport in framebuffer pixels, origin bottom-left.
    int x = 0, y = 0, width = 1, height = 1;
    bool clear = true;  // colour (the sky) and depth; false clears depth only
    bool shadows = false;
    int shadowMapSize = 1024;
    bool smoothShadows = false;
    float shadowRadius = 45;
    bool fog = true;
    bool sky = true;      // the sky's gradient, sun and clouds behind the meshes (perspective views)
    float minRadius = 0;  // meshes smaller than this are not drawn (a far view's specks)
    bool map = false;     // a map's view from above: meshes not `onMap` are left out
    int maxLamps = 8;     // street lamps lighting the view at night, the nearest first (at most 8)
    // Framebuffer rectangles (x, y, width, height) that something opaque will cover after the
    // scene, such as an ad: their depth is set to the near plane, so no mesh is shaded there.
    std::vector<std::array<int, 4>> covered;
};

struct SceneStats {
    size_t meshes = 0;  // live meshes in the list
    size_t drawn = 0;   // instances that survived culling in the main pass
    size_t drawCalls = 0;
    size_t triangles = 0;
    size_t lights = 0;
    bool shadows = false;         // the sun's shadows were drawn
    size_t stillShadowDraws = 0;  // times the scenery's shadow map was drawn anew
};

class SceneRenderer {
public:
    static constexpr int kMaxLamps = 8;
    SceneRenderer();
    ~SceneRenderer();

    bool init(std::string& error);
    void render(const RenderList& list, const SceneView& view);
    // Once a frame: composed meshes not drawn for a while give their buffers back.
    void endFrame();
    // With one renderer for the whole run (a window), a composed mesh's CPU triangles are let go
    // once drawn: its buffer is then their only copy. Off by default, since another renderer
    // (a screenshot's, a test's) could not upload them again.
    static void dropUploadedTriangles(bool drop);
    // The composed meshes whose triangles went into GPU buffers since the last call, for the
    // main loop to hand over (MeshRenderer::handOverUploads).
    std::vector<MeshRenderer::UploadReport>& uploads() { return uploads_; }
    const SceneStats& stats() const { return stats_; }
    void resetStats() { stats_ = {}; }
    // The sun's shadow maps are allocated (they are given back when no scene wants them).
    bool holdsShadowMaps() const { return shadow_.texture() || stillShadow_.texture(); }

    // The lighting a scene without a SceneLighting is drawn with.
    static const SceneLighting& defaultLighting();

    // A debugging aid: every `everyNth` perspective view (0: none) is drawn a second time, before
    // the real one, counting the fragments each mesh shades (desktop GL only). STOPLINE_OVERDRAW=N
    // sets it at start and prints each report on stderr; STOPLINE_OVERDRAW_SHOT=/tmp/od- also
    // writes the counts as pictures, /tmp/od-<view>.png.
    void measureOverdraw(int everyNth) { overdrawEvery_ = everyNth; }
    // The last view measured; empty (0 x 0) before the first.
    const OverdrawReport& overdraw() const { return overdraw_; }

private:
    struct Run {
        MeshKey key;
        const DrawItem* sample;  // where a composed mesh's triangles come from on first use
        bool cull;               // back faces skipped: a unit solid or a one-sided composed mesh
        float order;             // where its first instance stands in the near-to-far order
        size_t first;
        size_t count;
        Vec3 lo, hi;  // world box round the instances
    };
    struct Bucket {
        MeshKey key = 0;
        const DrawItem* sample = nullptr;
        std::vector<MeshInstance> instances;
        std::vector<const DrawItem*> items;  // the instances' sources, for the overdraw report
        Vec3 lo, hi;
        float order = 0;
    };
    struct Batches {
        std::vector<Bucket> buckets;
        std::unordered_map<MeshKey, size_t> index;
        std::vector<MeshInstance> packed;
        std::vector<const DrawItem*> sources;  // beside `packed`
        std::vector<Run> runs;
        void reset();
        // One bucket, and so one run, for each kind of mesh.
        void add(const DrawItem& item, MeshInstance inst, float order = 0);
        // With `layered`, the runs in the order they are best drawn in for the depth test (see
        // `layerOrder`); else in the order their buckets were made.
        void pack(bool layered = false);
    };

    GpuMesh* meshFor(MeshKey key, const DrawItem* sample);
    // The CPU copy of a drawn composed mesh goes, when dropping is on and its buffer exists.
    void dropUploaded(const DrawItem& item);
    std::vector<MeshRenderer::UploadReport> uploads_;
    // The meshes in view, near to far; with a shadow box, those wholly outside it go to
    // `unshadowed_`, drawn without the shadow lookup. Meshes whose every point lies beyond
    // `fogDepth` along the view (0: no limit), wholly in the fog, are left out.
    void gather(const RenderList& list, const Frustum& f, const SceneView& view, float fogDepth, float minAngle,
                const Frustum* shadowBox);
    // Shadow casters in the frustum: the still ones or those that move.
    void gatherCasters(const RenderList& list, const Frustum& f, float shadowRadius, bool still, Batches& out);
    void upload(const std::vector<MeshInstance>& data);
    void drawRun(const Run& run, bool depthOnly);
    void drawRuns(const std::vector<Run>& runs, bool depthOnly);
    void shadowPass(const RenderList& list, const SceneView& view, const SceneLighting& light);
    void drawCasters(Batches& casters);
    void drawSky(const SceneView& view, const SceneLighting& light);
    // Rows of a view `height` high, from its top, in which the sky shows above the horizon.
    static int skyRows(const Mat4& invViewProj, Vec3 eye, int height);
    // Sets the depth under the view's covered rectangles to the near plane, in the viewport set
    // for the view.
    void coverDepth(const SceneView& view);
    // The gathered meshes again, into a target of the view's size, each fragment adding one.
    void probeOverdraw(const SceneView& view, const Mat4& viewProj);
    // The street lamps lighting a view at night, the nearest first, packed as the shader takes them.
    struct Lamps {
        int count = 0;
        float pos[kMaxLamps * 4] = {};
        float color[kMaxLamps * 3] = {};
    };
    static Lamps chooseLamps(const RenderList& list, const SceneView& view, const SceneLighting& light);
    // Those of `all` whose light reaches into the box lo..hi.
    static Lamps lampsReaching(const Lamps& all, Vec3 lo, Vec3 hi);
    // The program for a pass: with the sun's shadows, with room for `lamps` point lights (rounded
    // up to a built variant); made on first use. Null when it does not build.
    GlShader* program(bool shadows, int lamps);
    // The view's light, fog and eye; then the lamps, which change from run to run.
    static void setLightUniforms(GlShader& s, const SceneView& view, const SceneLighting& light);
    static void setLampUniforms(GlShader& s, const Lamps& lamps);

    // Variants by lamp places: none, 2, 4, 6 or 8.
    static constexpr int kLampVariants = kMaxLamps / 2 + 1;
    GlShader mesh_[2][kLampVariants];
    bool meshBuilt_[2][kLampVariants] = {};
    GlShader depth_;
    GlShader sky_;
    // The overdraw probe's programs and target, made when it first runs.
    GlShader count_, countSky_;
    RenderTarget countTarget_;
    int overdrawEvery_ = 0;
    int overdrawViews_ = 0;
    int probeCountdown_ = 0;
    OverdrawReport overdraw_;
    std::string overdrawShot_;
    GLuint skyVao_ = 0;
    GlShader cover_;
    GLuint coverVao_ = 0, coverBuffer_ = 0;
    std::vector<float> coverVertices_;
    // The scenery's shadows, drawn only when the light's box or the scenery changes; each frame
    // copies it into the map the meshes read and adds what moves.
    ShadowMap stillShadow_;
    ShadowMap shadow_;
    bool stillValid_ = false;
    // Frames since the last shadow pass: a preset without shadows gives the maps' memory back
    // after a while, a night scene (which never casts) at the end of its first frame.
    int framesWithoutShadows_ = 0;
    bool nightFrame_ = false;
    uint64_t stillVersion_ = 0;
    Vec3 shadowFocus_;
    Vec3 stillSun_;
    GLuint instanceBuffer_ = 0;
    size_t instanceCapacity_ = 0;
    std::unordered_map<MeshKey, std::unique_ptr<GpuMesh>> meshes_;
    Batches opaque_;
    Batches unshadowed_;
    Batches translucent_;
    Batches casters_;
    Batches movingCasters_;
    std::vector<std::pair<float, const DrawItem*>> visible_;
    SceneStats stats_;
};

}  // namespace sl
