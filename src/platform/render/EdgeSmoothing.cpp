#include "platform/render/EdgeSmoothing.h"

namespace sl {

namespace {

constexpr const char* kVertex = R"(
out vec2 vUv;
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    vUv = corner * 0.5 + 0.5;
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

// One linear lookup a pixel. Drawn as a full-screen triangle, this costs the software rasteriser
// less than a scaled framebuffer blit, which goes through a general-purpose copy path.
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
    if (!stretch_.build(kVertex, kStretchFragment, error)) return false;
    glGenVertexArrays(1, &vao_);
    return true;
}

void EdgeSmoothing::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteTextures(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    fbo_ = color_ = depth_ = 0;
    width_ = height_ = 0;
}

bool EdgeSmoothing::begin(int width, int height) {
    if (!vao_) return false;
    if (width != width_ || height != height_) {
        release();
        glGenTextures(1, &color_);
        glBindTexture(GL_TEXTURE_2D, color_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glGenFramebuffers(1, &fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            release();
            // Not retried every frame: a size change tries again.
            width_ = width;
            height_ = height;
            return false;
        }
        width_ = width;
        height_ = height;
    }
    if (!fbo_) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    return true;
}

void EdgeSmoothing::drawFrom(GlShader& program, GLuint target, int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    program.use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, color_);
    glUniform1i(program.uniform("uColor"), 0);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

void EdgeSmoothing::resolve(GLuint target) {
    program_.use();
    glUniform2f(program_.uniform("uTexel"), 1.0f / float(width_), 1.0f / float(height_));
    drawFrom(program_, target, width_, height_);
}

void EdgeSmoothing::upscale(GLuint target, int width, int height) { drawFrom(stretch_, target, width, height); }

}  // namespace sl
