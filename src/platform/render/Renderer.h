#pragma once
// One rendered frame of the game, in the bound framebuffer: the 3D scene from the active camera
// (sun, ambient, fog, lamps, shadows when the quality preset has them), the interface with its
// minimap inset, the ad overlays, and the keyboard help when it is asked for. Needs a current
// GL 3.3 core or GLES 3.0 context.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/render/AdOverlayRenderer.h"
#include "platform/render/DynamicScale.h"
#include "platform/render/EdgeSmoothing.h"
#include "platform/render/FontLibrary.h"
#include "platform/render/MinimapCache.h"
#include "platform/render/RenderList.h"
#include "platform/render/SceneCollector.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/UiBatch.h"
#include "platform/render/UiRenderer.h"

namespace sl {

class SaveNotice;

class Camera;
class Minimap;

struct FrameStats {
    size_t meshes = 0;     // live meshes in the scene
    size_t drawn = 0;      // meshes drawn after culling (main view and minimap)
    size_t drawCalls = 0;  // 3D draw calls
    size_t triangles = 0;
    size_t interface = 0;         // interface elements drawn
    size_t interfaceDraws = 0;    // draw calls of the interface and ad overlays
    size_t stillShadowDraws = 0;  // times the scenery's shadow map was drawn anew
    size_t minimapDraws = 0;      // times the minimap's picture was drawn anew, whole
    size_t minimapBands = 0;      // bands of the minimap's next picture drawn behind the shown one
    size_t adOverlays = 0;
    size_t fontBakes = 0;  // font sizes baked for this frame
    bool camera = false;
    bool shadows = false;
    bool shadowMaps = false;  // the sun's shadow maps are still held once the frame is done
    bool smoothEdges = false;
    float sceneScale = 1;  // share of the window's width the 3D view was drawn at
};

class Renderer {
public:
    // What a quality preset draws, from QualitySettings' table. Shadow map sizes: presets without
    // shadows draw none, the top one a finer map. Every preset with shadows filters their edges
    // (four comparisons blended in one lookup), so they have no stair steps.
    static int shadowMapSize(int qualityLevel);
    static bool smoothShadows(int qualityLevel) { return shadowMapSize(qualityLevel) > 0; }
    // The top preset also smooths the 3D view's edges after drawing it.
    static bool smoothEdges(int qualityLevel);
    // Share of the window's width and height the 3D view is drawn at before it is scaled up; the
    // interface is always drawn at the window's own size. On a software rasteriser the scene's
    // pixels are most of a frame's time, and a slightly soft road costs the player nothing.
    static float sceneScale(int qualityLevel);
    // Street lamps that light the night scene: every one of them costs each pixel of the view.
    static int lampCount(int qualityLevel);

    bool init(std::string& error);
    // A whole frame: the scene, then the window. The window's own loop calls the two halves
    // apart and shows the frame before between them, so the rasteriser draws that one while this
    // frame's 3D view is on its way (see DesktopApp::frame).
    void render(World& world, int width, int height);
    // What goes before the window: the scene walk, the shadow maps and, when it has a target of
    // its own, the 3D view.
    void renderScene(World& world, int width, int height);
    // Into the window: the 3D view (stretched, smoothed or drawn there), the interface, the ads.
    void renderWindow(World& world);
    // Meshes whose triangles the last frames put into GPU buffers, to hand over between frames.
    std::vector<MeshRenderer::UploadReport>& uploads() { return scene_.uploads(); }
    const FrameStats& stats() const { return stats_; }
    // Window frames let the 3D view's resolution follow the time frames take (below the preset's
    // own scale, never above); off, as for screenshots and benches, the preset's scale holds.
    void setAdaptiveScale(bool on) { adaptive_ = on; }
    // How long the last frame's work took, in milliseconds, for the adaptive scale.
    void frameWorked(double ms) { dynamic_.frameWorked(ms); }
    // A short line shown at the top of the screen over everything (the frame rate); empty for none.
    void setReadout(std::string text) { readout_ = std::move(text); }

    // RGBA rows of the framebuffer, top row first (as image files store them).
    static std::vector<unsigned char> readPixels(int width, int height);

    // The view a camera gives of the scene in a viewport of this size.
    static SceneView cameraView(const Camera& camera, int width, int height);
    // Framebuffer rectangles the ad overlays will cover opaquely (their inside, a pixel in).
    static std::vector<std::array<int, 4>> coveredByAds(const World& world, const AdOverlays& ads);
    // The rest of a width x height framebuffer, as rectangles that do not overlap.
    static std::vector<std::array<int, 4>> uncovered(int width, int height,
                                                     const std::vector<std::array<int, 4>>& covered);
    // Those rectangles in a view drawn at a share (sx, sy) of the window's size, kept inside.
    static std::vector<std::array<int, 4>> scaledCover(const std::vector<std::array<int, 4>>& rects, float sx,
                                                       float sy);
    // The top-down view of the minimap, in a viewport from `min` to `max` (framebuffer pixels).
    static SceneView minimapView(const Minimap& map, Vec2 min, Vec2 max);
    const MinimapCache& minimapCache() const { return minimap_; }

private:
    void drawMinimap(const Minimap& map, Vec2 min, Vec2 max, UiPainter& painter);
    static const SceneLighting& nightMapLighting();
    void drawReadout(UiPainter& painter);
    void drawSaveNotice(World& world, UiPainter& painter, const SaveNotice& notice);

    SceneCollector collector_;
    RenderList list_;
    SceneRenderer scene_;
    EdgeSmoothing edges_;
    DynamicScale dynamic_;
    bool adaptive_ = false;
    MinimapCache minimap_;
    UiBatch batch_;
    FontLibrary fonts_;
    UiRenderer ui_;
    AdOverlayRenderer ads_;
    FrameStats stats_;
    std::string readout_;
    // What renderScene left for renderWindow.
    struct Pending {
        bool camera = false, scaled = false, fullSize = false;
        int level = 0;
        SceneView view;  // the 3D view to draw into the window, when it has no target of its own
        std::vector<std::array<int, 4>> covered;
    };
    Pending pending_;
    int width_ = 1, height_ = 1;
};

}  // namespace sl
