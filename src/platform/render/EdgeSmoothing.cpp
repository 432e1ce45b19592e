#include "platform/render/EdgeSmoothing.h"

#include <algorithm>

namespace sl {

namespace {

// uUvScale is the share of the buffer the picture fills: it is drawn in its lower left corner.
constexpr const char* kVertex = R"(
out vec2 vUv;
uniform vec2 uUvScale;
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    vUv = (corner * 0.5 + 0.5) * uUvScale;
    gl_Position = vec4(corner, 0.0, 1.0);
}
)";

// The edge's direction from the four diagonal neighbours' brightness, then two or four samples
// along it; the wider blend is kept unless it strays outside the neighbourhood's range.
constexpr const char* kFragment = R"(
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uColor;
uniform vec2 uTexel;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    vec3 m = texture(uColor, vUv).rgb;
    float nw = luma(texture(uColor, vUv + vec2(-1.0, 1.0) * uTexel).rgb);
    float ne = luma(texture(uColor, vUv + vec2(1.0, 1.0) * uTexel).rgb);
    float sw = luma(texture(uColor, vUv + vec2(-1.0, -1.0) * uTexel).rgb);
    float se = luma(texture(uColor, vUv + vec2(1.0, -1.0) * uTexel).rgb);
    float lm = luma(m);
    float lo = min(lm, min(min(nw, ne), min(sw, se)));
    float hi = max(lm, max(max(nw, ne), max(sw, se)));
    vec2 dir = vec2((sw + se) - (nw + ne), (nw + sw) - (ne + se));
    float reduce = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uTexel;
    vec3 a = 0.5 * (texture(uColor, vUv - dir * (1.0 / 6.0)).rgb + texture(uColor, vUv + dir * (1.0 / 6.0)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(uColor, vUv - dir * 0.5).rgb + texture(uColor, vUv + dir * 0.5).rgb);
    float lb = luma(b);
    fragColor = vec4((lb < lo || lb > hi) ? a : b, 1.0);
}
)";

// The stretch: one linear lookup a pixel over a rectangle of two triangles, which the software
// rasteriser recognises as a plain textured copy and fills on its fast path (a full-screen
// triangle or any arithmetic in the shader takes the general one, several times slower).
// uUvRect is where the window's corners fall in the buffer: the last pixel's centre samples the
// picture's last texel's centre, so the filter never reaches the buffer's unused part.
constexpr const char* kStretchVertex = R"(
out vec2 vUv;
uniform vec4 uUvRect;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    vUv = mix(uUvRect.xy, uUvRect.zw, corner);
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kStretchFragment = R"(
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uColor;
void main() { fragColor = texture(uColor, vUv); }
)";

}  // namespace

EdgeSmoothing::~EdgeSmoothing() {
    release();
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool EdgeSmoothing::init(std::string& error) {
    if (!program_.build(kVertex, kFragment, error)) return false;
    if (!stretch_.build(kStretchVertex, kStretchFragment, error)) return false;
    glGenVertexArrays(1, &vao_);
    return true;
}

void EdgeSmoothing::release() {
    target_.release();
    width_ = height_ = roomWidth_ = roomHeight_ = 0;
}

bool EdgeSmoothing::begin(int width, int height) { return begin(width, height, width, height); }

bool EdgeSmoothing::begin(int width, int height, int roomWidth, int roomHeight) {
    if (!vao_) return false;
    roomWidth = std::max(roomWidth, width);
    roomHeight = std::max(roomHeight, height);
    if (roomWidth != roomWidth_ || roomHeight != roomHeight_) {
        // Not retried every frame when the driver refuses: a size change tries again.
        target_.create(roomWidth, roomHeight, true);
        roomWidth_ = roomWidth;
        roomHeight_ = roomHeight;
    }
    width_ = width;
    height_ = height;
    if (!target_.fbo) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, target_.fbo);
    return true;
}

void EdgeSmoothing::drawFrom(GlShader& program, GLuint target, int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    program.use();
    const float roomW = float(std::max(roomWidth_, 1)), roomH = float(std::max(roomHeight_, 1));
    const bool stretch = &program == &stretch_;
    if (stretch) {
        auto far = [](int picture, float room, int window) {
            const float w = float(std::max(window, 1));
            return (float(picture) - 0.5f) / room * w / (w - 0.5f);
        };
        glUniform4f(program.uniform("uUvRect"), 0, 0, far(width_, roomW, width), far(height_, roomH, height));
    } else {
        glUniform2f(program.uniform("uUvScale"), float(width_) / roomW, float(height_) / roomH);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, target_.color);
    glUniform1i(program.uniform("uColor"), 0);
    glBindVertexArray(vao_);
    if (stretch)
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    else
        glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

void EdgeSmoothing::resolve(GLuint target) {
    program_.use();
    glUniform2f(program_.uniform("uTexel"), 1.0f / float(roomWidth_), 1.0f / float(roomHeight_));
    glDisable(GL_SCISSOR_TEST);
    drawFrom(program_, target, width_, height_);
}

void EdgeSmoothing::upscale(GLuint target, int width, int height) {
    glDisable(GL_SCISSOR_TEST);
    drawFrom(stretch_, target, width, height);
}

void EdgeSmoothing::upscale(GLuint target, int width, int height, const std::vector<std::array<int, 4>>& pieces) {
    // The same whole stretch through each piece's scissor, so the pieces meet without a seam.
    glEnable(GL_SCISSOR_TEST);
    for (const auto& r : pieces) {
        glScissor(r[0], r[1], r[2], r[3]);
        drawFrom(stretch_, target, width, height);
    }
    glDisable(GL_SCISSOR_TEST);
    // With every piece covered (a full-screen ad) nothing was stretched, but what is drawn next
    // still belongs in the target.
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
}

}  // namespace sl
