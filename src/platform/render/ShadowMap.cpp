/*
 * Owns a depth texture and its framebuffer, and works out the light matrix that goes with them.
 * ensure() comes first, because setBox() takes the texel size from it and begin() and beginFrom()
 * its framebuffer. Both of those return with the map's framebuffer bound and the scissor test on.
 */
#include "platform/render/ShadowMap.h"

#include "platform/render/RenderTarget.h"

#include <cmath>

namespace sl {

ShadowMap::~ShadowMap() { release(); }

void ShadowMap::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (texture_) glDeleteTextures(1, &texture_);
    fbo_ = texture_ = 0;
    size_ = 0;
}

bool ShadowMap::ensure(int size, bool smooth) {
    // True tells the caller that the texture is new and its depths undefined, so the map has to be
    // drawn again.
    if (size == size_ && smooth == smooth_ && texture_) return false;
    release();
    size_ = size;
    smooth_ = smooth;
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Sixteen bits resolve a few millimetres over the box's depth, at half the memory traffic.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    // Linear filtering with comparison gives four-tap soft edges for one lookup.
    const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    setTextureSampling(filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    const GLenum none = GL_NONE;
    // With no colour attachment, drawing to and reading from colour are both turned off.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

Mat4 ShadowMap::fitBox(Vec3 focus, Vec3 sunDirection, float radius, int size) {
    Vec3 dir = sunDirection.normalized();
    if (dir.sqrLength() < 1e-6f) dir = {0, -1, 0};
    // Straight down has no unique "up"; any horizontal one serves.
    const Vec3 up = std::fabs(dir.y) > 0.99f ? Vec3::forward() : Vec3::up();
    const Quat rot = Quat::lookRotation(dir, up);
    const float depth = radius * 4;
    Mat4 view = Mat4::view({}, rot);
    // Snap the focus, seen from the light, to the texel grid.
    Vec3 f = view.transformPoint(focus);
    // With radius 32 and size 1024 a texel is 0.0625 wide, so f.x = 10.1 snaps down to 10.0625.
    const float texel = 2 * radius / float(size > 0 ? size : 1);
    f.x = std::floor(f.x / texel) * texel;
    f.y = std::floor(f.y / texel) * texel;
    // The view only rotates, so these bounds place the box: one radius to each side of the focus,
    // two in front and two behind.
    const Mat4 proj = Mat4::orthographic(f.x - radius, f.x + radius, f.y - radius, f.y + radius, -f.z - depth * 0.5f,
                                         -f.z + depth * 0.5f);
    return proj * view;
}

void ShadowMap::setBox(Vec3 focus, Vec3 sunDirection, float radius) {
    lightViewProj_ = fitBox(focus, sunDirection, radius, size_);
}

void ShadowMap::limitToInside() {
    glViewport(0, 0, size_, size_);
    glEnable(GL_SCISSOR_TEST);
    glScissor(1, 1, size_ - 2, size_ - 2);
}

void ShadowMap::begin() {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    // Clears obey the scissor and the depth mask; without these two lines the outer ring could
    // keep old depths.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    limitToInside();
}

void ShadowMap::beginFrom(const ShadowMap& from) {
    // Blits are scissored too, and the ring has to be copied as well.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from.fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
    glBlitFramebuffer(0, 0, from.size_, from.size_, 0, 0, size_, size_, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    lightViewProj_ = from.lightViewProj_;
    limitToInside();
}

}  // namespace sl
