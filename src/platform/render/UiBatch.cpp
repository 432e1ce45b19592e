#include "platform/render/UiBatch.h"

#include <cstddef>

namespace sl {

namespace {

const char* kVertex = R"(
layout(location = 0) in vec4 aPosUv;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec4 aParams;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec4 vParams;
void main() {
    vUv = aPosUv.zw;
    vColor = aColor;
    vParams = aParams;
    gl_Position = vec4(aPosUv.xy / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vParams;
out vec4 fragColor;
uniform sampler2D uTexture;
void main() {
    float shade = vParams.x;
    float method = vParams.y;
    float amount = vParams.z;
    if (method > 0.5) {
        if (method < 1.5) {
            if (vUv.x > amount) discard;
        } else if (method < 2.5) {
            if (vUv.y > amount) discard;
        } else {
            vec2 d = vUv - 0.5;
            float a = atan(d.x, d.y);
            if (a < 0.0) a += 6.2831853;
            if (a > amount * 6.2831853) discard;
        }
    }
    vec4 c = vColor;
    if (shade > 0.5 && shade < 1.5) {
        c.a *= texture(uTexture, vUv).r;
    } else if (shade > 1.5) {
        float r = length((vUv - 0.5) * 2.0);
        float w = max(fwidth(r), 0.0001);
        c.a *= 1.0 - smoothstep(1.0 - w, 1.0, r);
    }
    if (c.a <= 0.0) discard;
    fragColor = c;
}
)";

const void* offsetOf(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

}  // namespace

UiBatch::~UiBatch() {
    if (white_) glDeleteTextures(1, &white_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool UiBatch::init(std::string& error) {
    if (!shader_.build(kVertex, kFragment, error)) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, offsetOf(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, offsetOf(offsetof(Vertex, r)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, offsetOf(offsetof(Vertex, shade)));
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
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
    texture_ = white_;
    vertices_.clear();
    drawCalls_ = 0;
}

void UiBatch::quad(const std::array<Vec2, 4>& c, const std::array<Vec2, 4>& uv, Color col, UiShade shade, UiFill fill) {
    if (col.a <= 0) return;
    if (fill.method != 0 && fill.amount <= 0) return;
    auto v = [&](int i) {
        return Vertex{c[size_t(i)].x, c[size_t(i)].y, uv[size_t(i)].x, uv[size_t(i)].y,
                      col.r, col.g, col.b, col.a,
                      float(int(shade)), float(fill.method), fill.amount, 0};
    };
    vertices_.insert(vertices_.end(), {v(0), v(1), v(2), v(0), v(2), v(3)});
}

void UiBatch::rect(Vec2 min, Vec2 max, Color color) {
    quad({Vec2{min.x, min.y}, Vec2{min.x, max.y}, Vec2{max.x, max.y}, Vec2{max.x, min.y}},
         {Vec2{0, 0}, Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}}, color, UiShade::Solid);
}

void UiBatch::setTexture(GLuint texture) {
    if (texture == 0) texture = white_;
    if (texture == texture_) return;
    flush();
    texture_ = texture;
}

void UiBatch::flush() {
    if (vertices_.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, width_, height_);
    shader_.use();
    glUniform2f(shader_.uniform("uScreen"), float(width_), float(height_));
    glUniform1i(shader_.uniform("uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(Vertex)), vertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices_.size()));
    glBindVertexArray(0);
    ++drawCalls_;
    vertices_.clear();
}

}  // namespace sl
