#include "platform/render/MinimapCache.h"

#include <algorithm>
#include <cmath>

namespace sl {

namespace {

constexpr int kLargestImage = 2048;
// The image's side against the viewport's diagonal: what is left over is how far the view may
// move before the image no longer covers it.
constexpr float kMargin = 1.25f;
// How far past its edge an image may be asked for: rounding, not a move.
constexpr float kSlack = 1e-3f;

// World units per pixel of an orthographic view.
float unitsPerPixel(const SceneView& v) {
    const float sy = v.proj.at(1, 1);
    return sy != 0 ? 2.0f / (std::fabs(sy) * float(std::max(v.height, 1))) : 0.0f;
}

}  // namespace

MinimapCache::~MinimapCache() { target_.release(); }

bool MinimapCache::target(int width, int height) {
    if (width == target_.width && height == target_.height && target_.fbo) return true;
    valid_ = false;
    if (target_.create(width, height)) return true;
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

bool MinimapCache::draw(const SceneView& v, bool still, const std::function<void(const SceneView&)>& drawScene,
                        UiBatch& batch) {
    if (failed_) return false;
    auto inside = [](const std::array<Vec2, 4>& uv) {
        for (const Vec2& p : uv)
            if (p.x < -kSlack || p.x > 1 + kSlack || p.y < -kSlack || p.y > 1 + kSlack) return false;
        return true;
    };
    std::array<Vec2, 4> uv{};
    const SceneView wanted = imageView(v, still);
    bool fresh = valid_ && ++age_ < kKeepFrames && image_.width == wanted.width && image_.height == wanted.height;
    if (fresh) {
        // A zoom draws anew rather than showing a blurred or blocky image.
        const float a = unitsPerPixel(v), b = unitsPerPixel(image_);
        fresh = b > 0 && std::fabs(a / b - 1) < 0.01f;
    }
    if (fresh) {
        uv = cornersIn(v, image_);
        fresh = inside(uv);
    }
    if (!fresh) {
        const SceneView& image = wanted;
        // A shape still waiting in the batch may show the image about to be drawn over.
        batch.flush();
        if (!target(image.width, image.height)) return false;
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        glBindFramebuffer(GL_FRAMEBUFFER, target_.fbo);
        drawScene(image);
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
        image_ = image;
        valid_ = true;
        age_ = 0;
        ++redraws_;
        uv = cornersIn(v, image_);
    }
    const float x0 = float(v.x), y0 = float(v.y), x1 = float(v.x + v.width), y1 = float(v.y + v.height);
    batch.setTexture(target_.color);
    batch.quad({Vec2{x0, y0}, Vec2{x0, y1}, Vec2{x1, y1}, Vec2{x1, y0}}, uv, {1, 1, 1, 1}, UiShade::Image);
    return true;
}

}  // namespace sl
