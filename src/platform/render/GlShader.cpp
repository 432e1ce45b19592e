/*
 * Compiles a vertex and a fragment stage from shared source, links them and swaps the result in
 * for the program held before. The version line depends on the static GLES flag, so setGles() has
 * to be called before build(). Uniform locations are looked up by name on first use and kept until
 * the next successful build.
 */
#include "platform/render/GlShader.h"

#include <vector>

namespace sl {

namespace {

std::string preamble() {
    // GLSL wants #version ahead of everything else, so this goes before the caller's defines. GLES
    // fragment shaders have no default precision for float, nor for sampler2DShadow, hence the two
    // extra lines.
    if (GlShader::gles()) return "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n";
    return "#version 330 core\n";
}

GLuint compile(GLenum stage, std::string_view defines, std::string_view source, std::string& error) {
    const std::string text = preamble() + std::string(defines) + std::string(source);
    const char* ptr = text.c_str();
    GLuint s = glCreateShader(stage);
    glShaderSource(s, 1, &ptr, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one zeroed byte, so that log.data() is a terminated string even when the driver
        // reports an empty log.
        std::vector<char> log(size_t(len > 0 ? len : 1));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GlShader::~GlShader() {
    if (program_) glDeleteProgram(program_);
}

bool GlShader::build(std::string_view vertexSource, std::string_view fragmentSource, std::string& error,
                     std::string_view defines) {
    GLuint vs = compile(GL_VERTEX_SHADER, defines, vertexSource, error);
    if (!vs) return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, defines, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Detached, the stages' own copies (source and compiled forms) can go; the program keeps
    // what it linked.
    glDetachShader(p, vs);
    glDetachShader(p, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(size_t(len > 0 ? len : 1));
        glGetProgramInfoLog(p, len, nullptr, log.data());
        error = std::string("link: ") + log.data();
        glDeleteProgram(p);
        return false;
    }
    // The old program goes once the new one has linked. A build that fails earlier leaves the
    // previous program and its cached locations in use.
    if (program_) glDeleteProgram(program_);
    program_ = p;
    // Locations belong to one linked program, so those of the old one mean nothing in the new.
    uniforms_.clear();
    return true;
}

GLint GlShader::uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    GLint loc = glGetUniformLocation(program_, name);
    // A location of -1 is stored too, so an absent name does not ask the driver again on each
    // call.
    uniforms_.emplace(name, loc);
    return loc;
}

}  // namespace sl
