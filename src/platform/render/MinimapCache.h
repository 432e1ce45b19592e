#pragma once
// The minimap in two layers. The city's scenery (what has stood still since it was first drawn)
// is kept as a picture larger than the inset, and the inset shows it turned and shifted to where
// the map looks now. Before the view reaches the picture's edge, or once the scenery has changed,
// the next picture is drawn behind the shown one, a band a frame, and takes its place when
// done: only a view that jumps off the picture (the first frame, a new size or zoom) pays for a
// whole one. What moves (traffic, the bus) is left to the caller, drawn over the picture every
// frame as marks (`movers`): a whole 3D pass of the inset each frame would cost more than the
// redraws it saves.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/render/GlApi.h"

#include "platform/render/RenderList.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/UiBatch.h"

namespace sl {

class MinimapCache {
public:
    // A picture drawn behind the shown one takes this many frames, one band each.
    static constexpr int kBands = 4;

    MinimapCache() = default;
    MinimapCache(const MinimapCache&) = delete;
    MinimapCache& operator=(const MinimapCache&) = delete;
    ~MinimapCache();

    // Shows the scenery of `list` for `view` (an orthographic view straight down, in its
    // viewport) as one textured quad, drawing with `scene` what has to be drawn this frame; `lighting` is the
    // light the map is drawn in (null: the list's own). False when no offscreen target can be
    // had; the caller then draws the scene itself. A `still` map (one that neither follows nor
    // turns) keeps a picture of just its own size.
    bool draw(const SceneView& view, bool still, const RenderList& list, const SceneLighting* lighting,
              SceneRenderer& scene, UiBatch& batch);
    // Times a whole picture was drawn in one frame, and bands of pictures drawn behind.
    size_t redraws() const { return redraws_; }
    size_t bands() const { return bands_; }
    // What the shown picture leaves out (it moves, or it came after the picture), near enough to
    // be in the last view drawn.
    const std::vector<DrawItem>& movers() const { return movers_; }

    // The square view the picture is drawn with: the same scale and centre as `view`, large
    // enough to cover the viewport turned any way and moved a good way.
    static SceneView imageView(const SceneView& view, bool still = false);
    // Band `band` of `bands` of a picture's view: the rows it covers, bottom first.
    static SceneView bandView(const SceneView& image, int band, int bands);
    // Where the corners of `view`'s viewport (bottom-left, top-left, top-right, bottom-right)
    // fall in an image drawn with `image`, as texture coordinates.
    static std::array<Vec2, 4> cornersIn(const SceneView& view, const SceneView& image);
    // Whether a picture begun at collect `pass` holds this mesh (else it is drawn over it).
    static bool inPicture(const DrawItem& item, uint64_t pass) {
        return item.still && item.sceneryFrom != 0 && item.sceneryFrom <= pass;
    }

private:
    struct Picture {
        RenderTarget target;
        SceneView view;
        uint64_t pass = 0;       // the collect its content was chosen at
        uint64_t signature = 0;  // of the scenery it shows (see `survey`)
        int bandsDone = 0;
        bool valid = false;
    };
    // What a picture drawn now with `image`'s view would show, in one number: it changes when a
    // mesh there joins the scenery, leaves it (moves, hides, goes) or changes colour, and when
    // the light changes.
    static uint64_t signature(const RenderList& list, const SceneView& image, const SceneLighting* lighting);
    // Into `movers_`: what the shown picture leaves out, near enough to be in `view`.
    void gatherMovers(const RenderList& list, const SceneView& view);

    // Draws band `band` of `bands` of `p` from `list`'s scenery.
    void drawBand(Picture& p, int band, int bands, const RenderList& list, const SceneLighting* lighting,
                  SceneRenderer& scene);
    bool fit(Picture& p, int width, int height);

    Picture shown_, next_;
    bool drawingNext_ = false;
    GLuint depth_ = 0;
    int depthWidth_ = 0, depthHeight_ = 0;
    RenderList scenery_;
    std::vector<DrawItem> movers_;
    bool failed_ = false;
    size_t redraws_ = 0, bands_ = 0;
};

}  // namespace sl
