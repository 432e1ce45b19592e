#include "platform/render/MinimapCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace sl {

namespace {

constexpr int kLargestImage = 2048;
// The picture's side against the viewport's diagonal: what is left over is how far the view may
// move before the picture no longer covers it. At 1.6 times the diagonal a bus drives for a few
// seconds on one picture, and the next is drawn well before it is needed; the two pictures'
// memory grows with the square of it.
constexpr float kMargin = 1.6f;
// How close to the picture's edge (in its texture coordinates) the view may come before the
// next picture is begun.
constexpr float kLead = 0.08f;
// How far past its edge a picture may be asked for: rounding, not a move.
constexpr float kSlack = 1e-3f;

// World units per pixel of an orthographic view.
float unitsPerPixel(const SceneView& v) {
    const float sy = v.proj.at(1, 1);
    return sy != 0 ? 2.0f / (std::fabs(sy) * float(std::max(v.height, 1))) : 0.0f;
}

// Squared radius round the view's centre that holds all it shows.
float reachSquared(const SceneView& v) {
    const float half = 0.5f * unitsPerPixel(v) * std::hypot(float(v.width), float(v.height));
    return half * half;
}

bool near(const DrawItem& item, const SceneView& v, float reach2) {
    const float dx = item.centre.x - v.eye.x, dz = item.centre.z - v.eye.z;
    const float r = std::sqrt(reach2) + item.radius;
    return dx * dx + dz * dz < r * r;
}

bool within(const std::array<Vec2, 4>& uv, float margin) {
    for (const Vec2& p : uv)
        if (p.x < margin - kSlack || p.x > 1 - margin + kSlack || p.y < margin - kSlack || p.y > 1 - margin + kSlack)
            return false;
    return true;
}

void mix(uint64_t& h, uint64_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); }

uint64_t bits(float f) {
    uint32_t u = 0;
    static_assert(sizeof u == sizeof f);
    std::memcpy(&u, &f, sizeof u);
    return u;
}

}  // namespace

MinimapCache::~MinimapCache() {
    shown_.target.release();
    next_.target.release();
    if (depth_) glDeleteRenderbuffers(1, &depth_);
}

bool MinimapCache::fit(Picture& p, int width, int height) {
    if (width == p.target.width && height == p.target.height && p.target.fbo) return true;
    // The two pictures are never drawn into at once: one depth buffer serves both.
    if (width != depthWidth_ || height != depthHeight_ || !depth_) {
        shown_.target.release();
        next_.target.release();
        shown_.valid = false;
        drawingNext_ = false;
        if (depth_) glDeleteRenderbuffers(1, &depth_);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        depthWidth_ = width;
        depthHeight_ = height;
    }
    if (p.target.create(width, height, false, depth_)) return true;
    // Not tried again every frame: the map is then drawn directly for the rest of the run.
    failed_ = true;
    return false;
}

SceneView MinimapCache::imageView(const SceneView& v, bool still) {
    SceneView image = v;
    image.x = image.y = 0;
    image.covered.clear();
    if (still) return image;
    const float w = float(std::max(v.width, 1)), h = float(std::max(v.height, 1));
    const int side = std::min(kLargestImage, int(std::ceil(std::sqrt(w * w + h * h) * kMargin)));
    // Same centre and pixel size: only the extent of the orthographic box grows.
    image.proj = Mat4::scale({w / float(side), h / float(side), 1}) * v.proj;
    image.width = image.height = side;
    return image;
}

SceneView MinimapCache::bandView(const SceneView& image, int band, int bands) {
    bands = std::max(bands, 1);
    band = std::clamp(band, 0, bands - 1);
    const int y0 = image.height * band / bands, y1 = image.height * (band + 1) / bands;
    SceneView v = image;
    v.y = image.y + y0;
    v.height = std::max(y1 - y0, 1);
    // The rows' part of the box, stretched to the whole of clip space.
    const float lo = -1 + 2 * float(y0) / float(image.height), hi = -1 + 2 * float(y1) / float(image.height);
    const float s = hi > lo ? 2 / (hi - lo) : 1;
    v.proj = Mat4::scale({1, s, 1}) * Mat4::translation({0, -(lo + hi) * 0.5f, 0}) * image.proj;
    return v;
}

std::array<Vec2, 4> MinimapCache::cornersIn(const SceneView& v, const SceneView& image) {
    // Both views look straight down, so a viewport point names one spot of the ground whatever
    // its depth; the image's view gives that spot's place in the image.
    const Mat4 back = (v.proj * v.view).inverse();
    const Mat4 forth = image.proj * image.view;
    const Vec2 ndc[4] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    std::array<Vec2, 4> uv;
    for (size_t i = 0; i < 4; ++i) {
        const auto w = back.project({ndc[i].x, ndc[i].y, 0});
        const float k = std::fabs(w[3]) > 1e-9f ? 1.0f / w[3] : 1.0f;
        const auto c = forth.project({w[0] * k, w[1] * k, w[2] * k});
        const float q = std::fabs(c[3]) > 1e-9f ? 1.0f / c[3] : 1.0f;
        uv[i] = {c[0] * q * 0.5f + 0.5f, c[1] * q * 0.5f + 0.5f};
    }
    return uv;
}

uint64_t MinimapCache::signature(const RenderList& list, const SceneView& image, const SceneLighting* lighting) {
    const float reach2 = reachSquared(image);
    uint64_t h = 1469598103934665603ull;
    // The light the picture is drawn in.
    if (const SceneLighting* l = lighting ? lighting : list.lighting) {
        for (const MeshColor& c : {l->ambient, l->groundBounce, l->sunColor, l->sky})
            mix(h, bits(c.r) | bits(c.g) << 32 | uint64_t(bits(c.b)) * 31);
        mix(h, bits(l->sunDirection.x) | bits(l->sunDirection.y) << 32);
        mix(h, bits(l->sunDirection.z) | uint64_t(l->night) << 32);
    }
    for (const DrawItem& item : list.items) {
        if (!item.onMap || item.radius < image.minRadius || !inPicture(item, list.pass) || !near(item, image, reach2))
            continue;
        mix(h, uint64_t(reinterpret_cast<uintptr_t>(item.mesh)));
        mix(h, item.key);
        mix(h, bits(item.color.r) | bits(item.color.g) << 32);
        mix(h, bits(item.color.b) | bits(item.color.a) << 32);
    }
    return h;
}

void MinimapCache::gatherMovers(const RenderList& list, const SceneView& view) {
    movers_.clear();
    const float reach2 = reachSquared(view);
    for (const DrawItem& item : list.items)
        if (item.onMap && item.radius >= view.minRadius && !inPicture(item, shown_.pass) && near(item, view, reach2))
            movers_.push_back(item);
}

void MinimapCache::drawBand(Picture& p, int band, int bands, const RenderList& list, const SceneLighting* lighting,
                            SceneRenderer& scene) {
    scenery_.clear();
    const SceneView v = bandView(p.view, band, bands);
    const float reach2 = reachSquared(p.view);
    for (const DrawItem& item : list.items)
        if (item.onMap && inPicture(item, p.pass) && near(item, p.view, reach2)) scenery_.items.push_back(item);
    scenery_.lights = list.lights;
    scenery_.lighting = lighting ? lighting : list.lighting;
    scenery_.pass = list.pass;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, p.target.fbo);
    scene.render(scenery_, v);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
}

bool MinimapCache::draw(const SceneView& v, bool still, const RenderList& list, const SceneLighting* lighting,
                        SceneRenderer& scene, UiBatch& batch) {
    if (failed_) return false;
    const SceneView wanted = imageView(v, still);
    auto sameScale = [&](const SceneView& image) {
        // A zoom draws anew rather than showing a blurred or blocky picture.
        const float a = unitsPerPixel(v), b = unitsPerPixel(image);
        return image.width == wanted.width && image.height == wanted.height && b > 0 && std::fabs(a / b - 1) < 0.01f;
    };
    std::array<Vec2, 4> uv{};
    bool usable = shown_.valid && sameScale(shown_.view);
    if (usable) {
        uv = cornersIn(v, shown_.view);
        usable = within(uv, 0);
    }
    if (!usable) {
        // A shape still waiting in the batch may show the picture about to be drawn over.
        batch.flush();
        if (!fit(shown_, wanted.width, wanted.height)) return false;
        shown_.view = wanted;
        // A picture drawn with nothing to show meanwhile takes in all that stands still now, new
        // or not: left out, the whole city would be drawn over it as movers. What of it drives
        // off changes the signature, and the next picture leaves it out.
        shown_.pass = list.pass + kSceneryFrames;
        shown_.signature = signature(list, wanted, lighting);
        drawBand(shown_, 0, 1, list, lighting, scene);
        shown_.valid = true;
        drawingNext_ = false;
        ++redraws_;
        uv = cornersIn(v, shown_.view);
    } else {
        if (!drawingNext_ &&
            ((!still && !within(uv, kLead)) || signature(list, shown_.view, lighting) != shown_.signature)) {
            if (!fit(next_, wanted.width, wanted.height)) return false;
            next_.view = wanted;
            next_.pass = list.pass;
            next_.signature = signature(list, wanted, lighting);
            next_.bandsDone = 0;
            drawingNext_ = true;
        }
        if (drawingNext_) {
            batch.flush();
            drawBand(next_, next_.bandsDone++, kBands, list, lighting, scene);
            ++bands_;
            if (next_.bandsDone == kBands) {
                drawingNext_ = false;
                const auto nextUv = cornersIn(v, next_.view);
                // A view that has run off the new picture meanwhile keeps the old one.
                if (sameScale(next_.view) && within(nextUv, 0)) {
                    std::swap(shown_, next_);
                    shown_.valid = true;
                    uv = nextUv;
                }
            }
        }
    }
    const float x0 = float(v.x), y0 = float(v.y), x1 = float(v.x + v.width), y1 = float(v.y + v.height);
    const std::array<Vec2, 4> corners{Vec2{x0, y0}, Vec2{x0, y1}, Vec2{x1, y1}, Vec2{x1, y0}};
    batch.setTexture(shown_.target.color);
    batch.quad(corners, uv, {1, 1, 1, 1}, UiShade::Image);

    gatherMovers(list, v);
    return true;
}

}  // namespace sl
