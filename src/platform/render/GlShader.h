#pragma once
// A linked GL program. Sources are written once in the part of GLSL that desktop GL 3.3 core and
// GLES 3.0 share; the version line (and the precision defaults GLES needs) is put in front here.

#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/render/GlApi.h"

namespace sl {

class GlShader {
public:
    GlShader() = default;
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;
    ~GlShader();

    // False with `error` set when a stage does not compile or the program does not link.
    // `defines` ("#define X\n" lines) go in front of both stages.
    bool build(std::string_view vertexSource, std::string_view fragmentSource, std::string& error,
               std::string_view defines = {});
    void use() const { glUseProgram(program_); }
    GLuint id() const { return program_; }
    // -1 for a uniform the compiler dropped; setting it is then a no-op, as GL makes it.
    GLint uniform(const char* name);

    // True when the current context is GLES (phones); set once by the renderer.
    static void setGles(bool gles) { gles_ = gles; }
    static bool gles() { return gles_; }

private:
    GLuint program_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
    static inline bool gles_ = false;
};

}  // namespace sl
