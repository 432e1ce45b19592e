/*
 * Creates and frees the GL objects behind an offscreen target. Creation first releases whatever
 * the target held, so one object can be resized in place, and a failed attempt ends in the same
 * zeroed state as a release.
 */
#include "platform/render/RenderTarget.h"

#include "platform/render/GlShader.h"

namespace sl {

void setTextureSampling(GLint filter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Zeroed ids make a second call harmless. A shared depth buffer is only forgotten, since other
// targets may still use it.
void RenderTarget::release() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color) glDeleteTextures(1, &color);
    if (depth && ownsDepth) glDeleteRenderbuffers(1, &depth);
    fbo = color = depth = 0;
    width = height = 0;
}

bool RenderTarget::create(int w, int h, bool windowOrder, GLuint sharedDepth) {
    release();
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    // GLES has no blue-first layout without an extension; there the order stays the usual one.
#ifndef __EMSCRIPTEN__
    if (windowOrder && !GlShader::gles())
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    else
#endif
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Only level 0 has storage, so the default mipmapped minifying filter would leave the texture
    // incomplete.
    setTextureSampling(GL_LINEAR);
    // Must be settled before the failure path below, where release() reads it.
    ownsDepth = sharedDepth == 0;
    if (ownsDepth) {
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    } else {
        depth = sharedDepth;
    }
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Restored before the result is tested, so failure also leaves the caller's framebuffer bound.
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    if (!complete) {
        release();
        return false;
    }
    // Recorded only on success: MinimapCache::fit compares these to decide whether to keep the
    // target.
    width = w;
    height = h;
    return true;
}

}  // namespace sl
