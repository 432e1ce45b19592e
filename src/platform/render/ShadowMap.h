#pragma once
// The sun's depth map: an orthographic box along the sun's direction around a focus point ahead
// of the camera. Its origin moves in whole texels, so the edges of shadows do not crawl while
// the camera moves. The outermost ring of texels is never drawn into: with clamped lookups, a
// point outside the box then reads as lit.

#include "platform/render/GlApi.h"

#include "platform/render/Mat4.h"

namespace sl {

class ShadowMap {
public:
    ShadowMap() = default;
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;
    ~ShadowMap();

    // (Re)creates the depth texture when the size or the filtering changes; true when it did.
    // Smooth maps blend the comparisons of four texels, so shadow edges have no stair steps.
    bool ensure(int size, bool smooth);
    // Gives the depth texture back; the next ensure() makes it again.
    void release();
    int size() const { return size_; }
    bool smooth() const { return smooth_; }
    GLuint texture() const { return texture_; }

    // Sets the light's view-projection for a box of half-width `radius` around `focus`.
    void setBox(Vec3 focus, Vec3 sunDirection, float radius);
    void setBox(const Mat4& lightViewProj) { lightViewProj_ = lightViewProj; }
    const Mat4& lightViewProj() const { return lightViewProj_; }
    // Binds the map's framebuffer with its viewport, cleared, or holding a copy of `from` (a map
    // of the same size).
    void begin();
    void beginFrom(const ShadowMap& from);

    // The light's view-projection for a focus and direction, snapped to texels of a map this size.
    static Mat4 fitBox(Vec3 focus, Vec3 sunDirection, float radius, int size);

private:
    void limitToInside();

    GLuint fbo_ = 0;
    GLuint texture_ = 0;
    int size_ = 0;
    bool smooth_ = false;
    Mat4 lightViewProj_;
};

}  // namespace sl
