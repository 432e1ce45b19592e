#pragma once
// Batched 2D triangles for the interface, in framebuffer pixels (origin bottom-left). Four ways
// to shade a fragment, each its own small program: plain colour, a glyph from the bound atlas, a
// disc filling its quad, or the bound colour texture (an image drawn offscreen, such as the map). A run of one kind is one draw; a change of kind or atlas starts the
// next, as does a change between opaque plain colour and anything that blends. Fill bars are cut on the CPU (the part
// of the quad that shows, or a fan for a radial fill), so no fragment pays for them.

#include <array>
#include <string>
#include <vector>

#include "platform/render/GlApi.h"

#include "platform/device/InputState.h"
#include "platform/render/GlShader.h"
#include "platform/ui/Color.h"

namespace sl {

enum class UiShade { Solid = 0, Glyph = 1, Disc = 2, Image = 3 };

struct UiFill {
    int method = 0;  // 0 none, 1 horizontal (from the left), 2 vertical (from the bottom), 3 radial
                     // (from the top, clockwise)
    float amount = 1;
};

class UiBatch {
public:
    UiBatch() = default;
    UiBatch(const UiBatch&) = delete;
    UiBatch& operator=(const UiBatch&) = delete;
    ~UiBatch();

    bool init(std::string& error);
    // Starts a pass over a framebuffer of this size.
    void begin(int width, int height);
    // Corners bottom-left, top-left, top-right, bottom-right; uv likewise.
    void quad(const std::array<Vec2, 4>& corners, const std::array<Vec2, 4>& uv, Color color, UiShade shade,
              UiFill fill = {});
    void rect(Vec2 min, Vec2 max, Color color);
    // A plain convex polygon of any shape (quad() takes parallelograms only), corners in order.
    void polygon(const Vec2* corners, size_t count, Color color);
    // Texture for glyph quads that follow.
    void setTexture(GLuint texture);
    void flush();
    void end() { flush(); }
    int width() const { return width_; }
    int height() const { return height_; }
    size_t drawCalls() const { return drawCalls_; }

    // The part of the unit square a fill shows, as a convex polygon in order (empty for none).
    static std::vector<Vec2> fillPolygon(UiFill fill);

private:
    struct Vertex {
        float x, y, u, v;
        float r, g, b, a;
    };
    // Opaque plain runs are drawn without blending: the rasteriser then need not read back the
    // pixels under the large panels and ad views.
    void use(UiShade shade, bool opaque);
    void push(const Vertex& v) { vertices_.push_back(v); }

    static bool textured(UiShade s) { return s == UiShade::Glyph || s == UiShade::Image; }

    GlShader programs_[4];
    UiShade shade_ = UiShade::Solid;
    bool opaque_ = false;
    GLuint vao_ = 0;
    GLuint vbo_ = 0;
    GLuint texture_ = 0;
    GLuint white_ = 0;
    int width_ = 1, height_ = 1;
    size_t drawCalls_ = 0;
    std::vector<Vertex> vertices_;
};

}  // namespace sl
