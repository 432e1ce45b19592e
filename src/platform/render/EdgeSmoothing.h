#pragma once
// Smooths the 3D view's jagged edges after it is drawn, for the top quality preset: the scene is
// drawn into an offscreen colour buffer of the window's size, then one full-screen pass blends
// along the edges it finds by the pixels' brightness (fast approximate anti-aliasing: nine
// lookups a pixel, far cheaper on a software rasteriser than multisampling's four times the
// shading and memory). The interface is drawn after, sharp.

#include <array>
#include <string>
#include <vector>

#include "platform/render/GlApi.h"

#include "platform/render/GlShader.h"
#include "platform/render/RenderTarget.h"

namespace sl {

class EdgeSmoothing {
public:
    EdgeSmoothing() = default;
    EdgeSmoothing(const EdgeSmoothing&) = delete;
    EdgeSmoothing& operator=(const EdgeSmoothing&) = delete;
    ~EdgeSmoothing();

    bool init(std::string& error);
    // Binds the offscreen buffer (made or resized to width x height) for the scene to draw into;
    // false when the driver cannot make one, and the scene is then drawn straight to the window.
    bool begin(int width, int height);
    // The same, the picture width x height in the lower left corner of a buffer of at least
    // roomWidth x roomHeight: a view whose size changes from frame to frame keeps one buffer.
    bool begin(int width, int height, int roomWidth, int roomHeight);
    // Draws the smoothed picture into `target` (a framebuffer of the same size).
    void resolve(GLuint target);
    // Stretches the buffer as it is, linearly filtered, over `target` of width x height: the 3D
    // view drawn at a fraction of the window's pixels and scaled up before the interface.
    void upscale(GLuint target, int width, int height);
    // Only into these rectangles (x, y, width, height) of the target; the rest is left as it is.
    void upscale(GLuint target, int width, int height, const std::vector<std::array<int, 4>>& pieces);

private:
    void release();
    // The offscreen colour over the whole of `target` (width x height) through `program`.
    void drawFrom(GlShader& program, GLuint target, int width, int height);

    GlShader program_;
    GlShader stretch_;
    GLuint vao_ = 0;
    RenderTarget target_;
    int width_ = 0, height_ = 0;          // the picture's size last asked for
    int roomWidth_ = 0, roomHeight_ = 0;  // the buffer's
};

}  // namespace sl
