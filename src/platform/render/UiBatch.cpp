/*
 * Gathers coloured triangles over a pass, then uploads them together and draws them in as few
 * calls as their overlaps allow. quad() and polygon() cut shapes into triangles, and add() asks
 * the plan for a draw index and appends them to the list in vertices_ at that index, so the plan
 * and the lists have to be emptied together. init() must have succeeded before flush(), and
 * begin() must come before the first shape, since it sets the size and the fallback texture.
 * flush() may come in mid-pass: later shapes start a new plan, while the count of draw calls runs
 * on until begin().
 */
#include "platform/render/UiBatch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/core/Math.h"

namespace sl {

namespace {

// Maps pixels to clip space: on a screen 800 wide, x = 200 becomes 200 / 800 * 2 - 1 = -0.5. Both
// have y up, so nothing is flipped.
const char* kVertex = R"(
layout(location = 0) in vec4 aPosUv;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aDisc;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vDisc;
void main() {
    vUv = aPosUv.zw;
    vColor = aColor;
    vDisc = aDisc;
    gl_Position = vec4(aPosUv.xy / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Blending costs a software rasteriser more than anything else the interface does, and a
// texture lookup nearly as much again: plain opaque colour is drawn without blending, and only
// glyphs and images read a texture. Discs and see-through colour share FLAT (a plain colour
// sits at a disc's centre, where its rim's fade is nil).
const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vDisc;
out vec4 fragColor;
#if defined(GLYPH) || defined(IMAGE)
uniform sampler2D uTexture;
#endif
void main() {
#if defined(GLYPH)
    fragColor = vec4(vColor.rgb, vColor.a * texture(uTexture, vUv).r);
#elif defined(FLAT)
    float r = length((vDisc - 0.5) * 2.0);
    float w = max(fwidth(r), 0.0001);
    fragColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(1.0 - w, 1.0, r)));
#elif defined(IMAGE)
    // Opaque whatever the image's own alpha: screenshots keep the framebuffer's.
    fragColor = vec4(vColor.rgb * texture(uTexture, vUv).rgb, vColor.a);
#else
    fragColor = vColor;
#endif
}
)";

// While a buffer is bound, glVertexAttribPointer takes its pointer argument as a byte offset into
// it.
const void* offsetOf(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

// Where a ray from the square's centre at `angle` (radians from the top, clockwise) leaves it.
Vec2 edgePoint(float angle) {
    const float dx = std::sin(angle), dy = std::cos(angle);
    // Stretches the direction until its longer component is 0.5, half the side. At an eighth of a
    // turn both are about 0.707, so t is 0.707 and the point is the corner (1, 1).
    const float t = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
    return {0.5f + dx * t, 0.5f + dy * t};
}

}  // namespace

size_t UiDrawPlan::add(int kind, unsigned texture, const Box& box) {
    size_t into = used_;
    // Back through the later draws: the shape may go no earlier than one holding something it
    // overlaps.
    for (size_t i = used_; i-- > 0;) {
        const Draw& d = draws_[i];
        // Tested before the overlap, because shapes within one draw are drawn in the order they
        // were added; a shape may join its own kind even on top of it.
        if (d.kind == kind && d.texture == texture) {
            into = i;
            break;
        }
        // The bounds are a quick first test. They also cover the gaps between scattered shapes, so
        // a hit is checked against the single boxes. Take a panel, a label on it, then a second
        // panel: beside the label it joins draw 0, over the label it starts draw 2.
        if (!d.bounds.overlaps(box)) continue;
        if (std::any_of(d.boxes.begin(), d.boxes.end(), [&](const Box& b) { return b.overlaps(box); })) break;
    }
    if (into == used_) {
        // Entries left by earlier passes are used again, so every field has to be set afresh here.
        if (used_ == draws_.size()) draws_.emplace_back();
        Draw& d = draws_[used_++];
        d.kind = kind;
        d.texture = texture;
        d.bounds = box;
        d.boxes.clear();
    }
    Draw& d = draws_[into];
    d.bounds = {std::min(d.bounds.x0, box.x0), std::min(d.bounds.y0, box.y0), std::max(d.bounds.x1, box.x1),
                std::max(d.bounds.y1, box.y1)};
    d.boxes.push_back(box);
    return into;
}

void UiDrawPlan::clear() { used_ = 0; }

std::vector<Vec2> UiBatch::fillPolygon(UiFill fill) {
    const float a = std::clamp(fill.amount, 0.0f, 1.0f);
    if (fill.method == 0 || a >= 1) return {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    if (a <= 0) return {};
    switch (fill.method) {
        case 1: return {{0, 0}, {0, 1}, {a, 1}, {a, 0}};
        case 2: return {{0, 0}, {0, a}, {1, a}, {1, 0}};
        default: break;
    }
    // Radial: the centre, then round the edge from the top clockwise, through every corner passed.
    std::vector<Vec2> poly = {{0.5f, 0.5f}, {0.5f, 1}};
    const float end = a * 2 * kPi;
    const float corners[4] = {kPi * 0.25f, kPi * 0.75f, kPi * 1.25f, kPi * 1.75f};
    // A corner exactly at the end is left to the last push, so it is not added twice. For amount
    // 0.5 the end is at pi: the corners (1, 1) and (1, 0) are passed, and the last point is (0.5,
    // 0).
    for (float c : corners)
        if (c < end) poly.push_back(edgePoint(c));
    // Past a half the outline is no longer convex, but a fan from its first point still covers it
    // exactly; the centre therefore has to stay first.
    poly.push_back(edgePoint(end));
    return poly;
}

UiBatch::~UiBatch() {
    if (white_) glDeleteTextures(1, &white_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool UiBatch::init(std::string& error) {
    // One source gives four programs: the define picks the branch, and the index has to be the Run
    // value, by which flush() looks the program up.
    if (!programs_[int(Run::Opaque)].build(kVertex, kFragment, error)) return false;
    if (!programs_[int(Run::Flat)].build(kVertex, kFragment, error, "#define FLAT\n")) return false;
    if (!programs_[int(Run::Glyph)].build(kVertex, kFragment, error, "#define GLYPH\n")) return false;
    if (!programs_[int(Run::Image)].build(kVertex, kFragment, error, "#define IMAGE\n")) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    // Each attribute reads neighbouring floats, here x, y, u and v as one vec4, so the order of
    // Vertex's fields has to match the shader's inputs.
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, offsetOf(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, offsetOf(offsetof(Vertex, r)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, offsetOf(offsetof(Vertex, du)));
    glBindVertexArray(0);
    // Bound when no atlas is, so the sampler always has a complete texture.
    const unsigned char px = 255;
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

void UiBatch::begin(int width, int height) {
    // At least one pixel, because the vertex shader divides by the size.
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
    texture_ = white_;
    plan_.clear();
    for (auto& v : vertices_) v.clear();
    drawCalls_ = 0;
}

UiBatch::Run UiBatch::runOf(UiShade shade, Color color) {
    switch (shade) {
        case UiShade::Image: return Run::Image;
        case UiShade::Glyph: return Run::Glyph;
        case UiShade::Solid: return color.a >= 1 ? Run::Opaque : Run::Flat;
        // Flat even at full alpha, since the fading rim needs blending.
        case UiShade::Disc: return Run::Flat;
    }
    return Run::Flat;
}

void UiBatch::add(Run run, const std::vector<Vertex>& shape) {
    if (shape.empty()) return;
    UiDrawPlan::Box box{shape[0].x, shape[0].y, shape[0].x, shape[0].y};
    for (const Vertex& v : shape)
        box = {std::min(box.x0, v.x), std::min(box.y0, v.y), std::max(box.x1, v.x), std::max(box.y1, v.y)};
    // Only glyphs and images read the texture; the other runs group whatever is bound.
    const size_t draw = plan_.add(int(run), textured(run) ? texture_ : 0, box);
    // A new draw finds its list empty, because begin() and flush() clear the lists along with the
    // plan.
    if (draw >= vertices_.size()) vertices_.resize(draw + 1);
    vertices_[draw].insert(vertices_[draw].end(), shape.begin(), shape.end());
}

void UiBatch::quad(const std::array<Vec2, 4>& c, const std::array<Vec2, 4>& uv, Color col, UiShade shade, UiFill fill) {
    if (col.a <= 0) return;
    const std::vector<Vec2> poly = fillPolygon(fill);
    if (poly.size() < 3) return;
    const Vec2 ex = c[3] - c[0], ey = c[1] - c[0];
    const bool disc = shade == UiShade::Disc;
    // The quad is a parallelogram: unit-square points map linearly onto it and onto its uv.
    auto at = [&](Vec2 p) {
        // A horizontal fill of 0.25 on a quad 200 wide from x = 100 ends at x = 150, and its uv
        // stops a quarter of the way too: the image is cropped, not squeezed.
        const Vec2 s = c[0] + ex * p.x + ey * p.y;
        const Vec2 t = uv[0] + (uv[3] - uv[0]) * p.x + (uv[1] - uv[0]) * p.y;
        // A disc takes its place from the uv, so its corners have to run from 0 to 1 for the rim
        // to fit the quad.
        const Vec2 d = disc ? t : Vec2{0.5f, 0.5f};
        return Vertex{s.x, s.y, t.x, t.y, col.r, col.g, col.b, col.a, d.x, d.y};
    };
    const Vertex first = at(poly[0]);
    shape_.clear();
    // A fan from the first point: n points give n - 2 triangles, two for a whole quad.
    for (size_t i = 1; i + 1 < poly.size(); ++i) {
        shape_.push_back(first);
        shape_.push_back(at(poly[i]));
        shape_.push_back(at(poly[i + 1]));
    }
    add(runOf(shade, col), shape_);
}

void UiBatch::polygon(const Vec2* c, size_t n, Color col) {
    if (col.a <= 0 || n < 3) return;
    // The uv stays zero because the runs a solid colour can go to read no texture.
    auto v = [&](Vec2 p) { return Vertex{p.x, p.y, 0, 0, col.r, col.g, col.b, col.a, 0.5f, 0.5f}; };
    shape_.clear();
    for (size_t i = 1; i + 1 < n; ++i) {
        shape_.push_back(v(c[0]));
        shape_.push_back(v(c[i]));
        shape_.push_back(v(c[i + 1]));
    }
    add(runOf(UiShade::Solid, col), shape_);
}

void UiBatch::rect(Vec2 min, Vec2 max, Color color) {
    quad({Vec2{min.x, min.y}, Vec2{min.x, max.y}, Vec2{max.x, max.y}, Vec2{max.x, min.y}},
         {Vec2{0, 0}, Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}}, color, UiShade::Solid);
}

// Affects later shapes only; those already added keep the texture recorded in the plan.
void UiBatch::setTexture(GLuint texture) { texture_ = texture == 0 ? white_ : texture; }

void UiBatch::flush() {
    const size_t draws = plan_.draws();
    if (draws == 0) return;
    // One upload for the whole pass; each draw is then a range of it.
    upload_.clear();
    for (size_t i = 0; i < draws; ++i) upload_.insert(upload_.end(), vertices_[i].begin(), vertices_[i].end());
    // These states are not put back afterwards, so 3D drawing that follows has to turn on what it
    // needs.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    // Alpha has factors of its own so that coverage adds up: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 =
    // 0.75, where the colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, width_, height_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(upload_.size() * sizeof(Vertex)), upload_.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    // The lists were joined in draw order, so a running sum finds each range: draws of 6, 12 and 6
    // vertices start at 0, 6 and 18.
    GLint first = 0;
    for (size_t i = 0; i < draws; ++i) {
        const auto run = Run(plan_.kind(i));
        if (run == Run::Flat || run == Run::Glyph)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        GlShader& p = programs_[int(run)];
        p.use();
        glUniform2f(p.uniform("uScreen"), float(width_), float(height_));
        if (textured(run)) {
            glUniform1i(p.uniform("uTexture"), 0);
            // Taken from the plan, as texture_ may have changed since the shape was added.
            glBindTexture(GL_TEXTURE_2D, plan_.texture(i));
        }
        const auto count = GLsizei(vertices_[i].size());
        glDrawArrays(GL_TRIANGLES, first, count);
        first += count;
        ++drawCalls_;
        vertices_[i].clear();
    }
    glBindVertexArray(0);
    // Without this a second flush() would go through the same draws again with emptied lists.
    plan_.clear();
}

}  // namespace sl
