#pragma once
// Batched 2D triangles for the interface, in framebuffer pixels (origin bottom-left). Each kind
// of shading is its own program: opaque plain colour (drawn without blending, so the rasteriser
// need not read back the pixels under the panels and ad views), see-through colour and discs,
// glyphs (every size of the font shares one atlas texture, so labels of all sizes run on), and
// images from a colour texture (the minimap). A pass gathers its shapes into one draw per kind
// and texture where it can (`UiDrawPlan`), so a whole screen of panels, labels and icons takes a
// few draws rather than one at every change of kind. Fill bars are cut on the CPU (the part of
// the quad that shows, or a fan for a radial fill), so no fragment pays for them.

#include <array>
#include <string>
#include <vector>

#include "platform/render/GlApi.h"

#include "platform/device/InputState.h"
#include "platform/render/GlShader.h"
#include "platform/ui/Color.h"

namespace sl {

enum class UiShade { Solid = 0, Glyph = 1, Disc = 2, Image = 3 };

// Which draw each shape of a pass goes into. A shape joins the latest draw of its kind (and
// texture) unless it overlaps a shape that went into a later draw; then it starts a new draw.
// Shapes that overlap are so still drawn in the order given, and the rest are grouped.
class UiDrawPlan {
public:
    struct Box {
        float x0, y0, x1, y1;
        bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    };
    // The index of the draw the shape goes into: an earlier one, or `draws()` before the call
    // for a new one.
    size_t add(int kind, unsigned texture, const Box& box);
    size_t draws() const { return used_; }
    int kind(size_t draw) const { return draws_[draw].kind; }
    unsigned texture(size_t draw) const { return draws_[draw].texture; }
    void clear();

private:
    struct Draw {
        int kind = 0;
        unsigned texture = 0;
        Box bounds{};
        std::vector<Box> boxes;
    };
    // The first `used_` are this pass's; the rest keep their room for the next.
    std::vector<Draw> draws_;
    size_t used_ = 0;
};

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
        float du, dv;  // place in a disc's quad; its centre for anything else
    };
    // What one draw holds.
    enum class Run { Opaque = 0, Flat = 1, Glyph = 2, Image = 3 };
    static Run runOf(UiShade shade, Color color);
    static bool textured(Run r) { return r == Run::Glyph || r == Run::Image; }
    // Puts the triangles `shape` holds (whole triangles, all of one run) into their draw.
    void add(Run run, const std::vector<Vertex>& shape);

    GlShader programs_[4];
    GLuint vao_ = 0;
    GLuint vbo_ = 0;
    GLuint texture_ = 0;
    GLuint white_ = 0;
    int width_ = 1, height_ = 1;
    size_t drawCalls_ = 0;
    UiDrawPlan plan_;
    // Triangles by draw of the plan, kept with their room from pass to pass.
    std::vector<std::vector<Vertex>> vertices_;
    std::vector<Vertex> shape_, upload_;
};

}  // namespace sl
