#pragma once
// The minimap's top-down scene, drawn into a texture of its own a little larger than the inset
// and shown from it. The image is drawn anew every few frames (traffic and signals move) or
// when the view has moved beyond its margin; in between, the inset shows the kept image turned
// and shifted to where the map looks now, so the map follows the bus smoothly at a fraction of
// the cost of drawing the city every frame.

#include <array>
#include <functional>

#include "platform/render/GlApi.h"

#include "platform/render/RenderTarget.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/UiBatch.h"

namespace sl {

class MinimapCache {
public:
    // Frames an image is kept at most: traffic on the map moves five times a second at 60 fps,
    // and the frames that draw it anew stay under a tenth of all, out of the slow tenth.
    static constexpr int kKeepFrames = 12;

    MinimapCache() = default;
    MinimapCache(const MinimapCache&) = delete;
    MinimapCache& operator=(const MinimapCache&) = delete;
    ~MinimapCache();

    // Shows the map for `view` (an orthographic view straight down, in its viewport) as one
    // textured quad, first drawing a new image with `drawScene` when the kept one will not do.
    // False when no offscreen target can be had; the caller then draws the scene itself.
    // A `still` map (one that neither follows nor turns) keeps an image of just its own size.
    bool draw(const SceneView& view, bool still, const std::function<void(const SceneView&)>& drawScene,
              UiBatch& batch);
    // Times an image was drawn.
    size_t redraws() const { return redraws_; }

    // The square view the image is drawn with: the same scale and centre as `view`, large
    // enough to cover the viewport turned any way and moved a little.
    static SceneView imageView(const SceneView& view, bool still = false);
    // Where the corners of `view`'s viewport (bottom-left, top-left, top-right, bottom-right)
    // fall in an image drawn with `image`, as texture coordinates.
    static std::array<Vec2, 4> cornersIn(const SceneView& view, const SceneView& image);

private:
    bool target(int width, int height);

    RenderTarget target_;
    bool failed_ = false;
    SceneView image_;
    bool valid_ = false;
    int age_ = 0;
    size_t redraws_ = 0;
};

}  // namespace sl
