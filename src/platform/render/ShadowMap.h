#pragma once
// The sun's depth map: an orthographic box along the sun's direction around a focus point ahead
// of the camera. Its origin moves in whole texels, so the edges of shadows do not crawl while
// the camera moves.

#include "platform/render/GlApi.h"

#include "platform/render/Mat4.h"

namespace sl {

class ShadowMap {
public:
    ShadowMap() = default;
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;
    ~ShadowMap();

    // (Re)creates the depth texture when the size or the filtering changes. Smooth maps blend four
    // texels at shadow edges, which costs the software rasteriser a good part of its frame.
    void ensure(int size, bool smooth);
    int size() const { return size_; }
    GLuint texture() const { return texture_; }

    // Sets the light's view-projection for a box of half-width `radius` around `focus`, and binds
    // the map's framebuffer with its viewport, cleared.
    void begin(Vec3 focus, Vec3 sunDirection, float radius);
    const Mat4& lightViewProj() const { return lightViewProj_; }

    // The light's view-projection for a focus and direction, snapped to texels of a map this size.
    static Mat4 fitBox(Vec3 focus, Vec3 sunDirection, float radius, int size);

private:
    GLuint fbo_ = 0;
    GLuint texture_ = 0;
    int size_ = 0;
    bool smooth_ = false;
    Mat4 lightViewProj_;
};

}  // namespace sl
