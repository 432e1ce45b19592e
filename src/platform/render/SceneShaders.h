#pragma once
// GLSL of the 3D scene, in the subset desktop GL 3.3 core and GLES 3.0 share (the version line is
// added by GlShader).

namespace sl::scene_shaders {

inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iRow0;
layout(location = 4) in vec4 iRow1;
layout(location = 5) in vec4 iRow2;
layout(location = 6) in vec3 iNormal0;
layout(location = 7) in vec3 iNormal1;
layout(location = 8) in vec3 iNormal2;
layout(location = 9) in vec4 iColor;
layout(location = 10) in float iEmissive;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out float vEmissive;
out vec4 vShadow;
void main() {
    vec4 p = vec4(aPos, 1.0);
    vec3 w = vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));
    vWorld = w;
    vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
    vColor = aColor * iColor;
    vEmissive = iEmissive;
    vShadow = uLightViewProj * vec4(w, 1.0);
    gl_Position = uViewProj * vec4(w, 1.0);
}
)";

inline constexpr const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in float vEmissive;
in vec4 vShadow;
out vec4 fragColor;
uniform vec3 uEye;
uniform vec3 uAmbient;
uniform vec3 uSunColor;
uniform vec3 uSunDir;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform int uFog;
uniform int uShadows;
uniform sampler2DShadow uShadowMap;
uniform int uLightCount;
uniform vec4 uLightPos[8];
uniform vec3 uLightColor[8];
void main() {
    vec3 toEye = uEye - vWorld;
    vec3 c;
    if (vEmissive > 0.5) {
        c = vColor.rgb;
    } else {
        vec3 n = normalize(vNormal);
        // Composed meshes may wind either way and are drawn from both sides.
        if (dot(n, toEye) < 0.0) n = -n;
        float sun = max(dot(n, -uSunDir), 0.0);
        if (uShadows == 1 && sun > 0.0) {
            vec3 s = vShadow.xyz / vShadow.w * 0.5 + 0.5;
            if (s.x > 0.0 && s.x < 1.0 && s.y > 0.0 && s.y < 1.0 && s.z < 1.0)
                sun *= texture(uShadowMap, vec3(s.xy, s.z - 0.0015));
        }
        vec3 light = uAmbient + uSunColor * sun;
        for (int i = 0; i < uLightCount; ++i) {
            vec3 d = uLightPos[i].xyz - vWorld;
            float dist = length(d);
            float fall = clamp(1.0 - dist / uLightPos[i].w, 0.0, 1.0);
            float facing = 0.35 + 0.65 * max(dot(n, d / max(dist, 0.001)), 0.0);
            light += uLightColor[i] * (fall * fall * facing);
        }
        c = vColor.rgb * light;
    }
    if (uFog == 1) {
        float f = clamp((length(toEye) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
        // Lamps shine through the haze further than lit surfaces do.
        if (vEmissive > 0.5) f *= 0.5;
        c = mix(c, uFogColor, f);
    }
    fragColor = vec4(c, vColor.a);
}
)";

inline constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iRow0;
layout(location = 4) in vec4 iRow1;
layout(location = 5) in vec4 iRow2;
uniform mat4 uLightViewProj;
void main() {
    vec4 p = vec4(aPos, 1.0);
    gl_Position = uLightViewProj * vec4(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p), 1.0);
}
)";

inline constexpr const char* kDepthFragment = R"(
void main() {}
)";

}  // namespace sl::scene_shaders
