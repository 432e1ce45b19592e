#pragma once
// A colour texture (linearly filtered, clamped) with a depth buffer, to draw into offscreen and
// then sample or blit from.

#include "platform/render/GlApi.h"

namespace sl {

struct RenderTarget {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    bool ownsDepth = true;

    // Makes the target anew at this size; false, holding nothing, when the driver cannot draw
    // into it. The framebuffer bound before stays bound. `windowOrder` asks for the colour's
    // bytes in the order a desktop window keeps its own (blue first), for a target that is
    // stretched into the window every frame: the software rasteriser then copies and filters it
    // on its fast path, at about half the cost.
    // `sharedDepth`, a depth renderbuffer of this size that the caller keeps, is used instead of
    // one of its own: targets that are never drawn into at once can share one.
    bool create(int w, int h, bool windowOrder = false, GLuint sharedDepth = 0);
    void release();
};

// Filtering and edge clamping for the texture bound to GL_TEXTURE_2D.
void setTextureSampling(GLint filter);

}  // namespace sl
