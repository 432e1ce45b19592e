#pragma once
// GLSL of the 3D scene, in the subset desktop GL 3.3 core and GLES 3.0 share (the version line is
// added by GlShader). The mesh program comes in variants chosen by defines: SHADOWS samples the
// sun's depth map, LAMPS adds the point lights. Everything a face shares (the sun on a flat face,
// ambient, emissive) is worked out per vertex, so the software rasteriser's per-pixel work stays
// small.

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
uniform vec3 uEye;
uniform vec3 uAmbient;
uniform vec3 uSunColor;
uniform vec3 uSunDir;
// Lit colour without the sun (alpha in w), the sun's share, and the way to the eye with the
// fog's strength in w.
out vec4 vBase;
out vec3 vSun;
out vec4 vToEye;
#ifdef SHADOWS
uniform mat4 uShadowMatrix;
out vec3 vShadow;
#endif
#ifdef LAMPS
out vec3 vWorld;
out vec3 vNormal;
out vec3 vAlbedo;
#endif
void main() {
    vec4 p = vec4(aPos, 1.0);
    vec3 w = vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));
    vec3 n = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
    vec3 toEye = uEye - w;
    // Composed meshes may wind either way and are lit from the side that is seen.
    if (dot(n, toEye) < 0.0) n = -n;
    vec4 color = aColor * iColor;
    if (iEmissive > 0.5) {
        vBase = color;
        vSun = vec3(0.0);
        // Lamps shine through the haze further than lit surfaces do.
        vToEye = vec4(toEye, 0.5);
    } else {
        vBase = vec4(color.rgb * uAmbient, color.a);
        vSun = color.rgb * uSunColor * max(dot(n, -uSunDir), 0.0);
        vToEye = vec4(toEye, 1.0);
    }
#ifdef SHADOWS
    vShadow = (uShadowMatrix * vec4(w, 1.0)).xyz;
#endif
#ifdef LAMPS
    vWorld = w;
    vNormal = iEmissive > 0.5 ? vec3(0.0) : n;
    vAlbedo = color.rgb;
#endif
    gl_Position = uViewProj * vec4(w, 1.0);
}
)";

inline constexpr const char* kMeshFragment = R"(
in vec4 vBase;
in vec3 vSun;
in vec4 vToEye;
out vec4 fragColor;
uniform vec3 uFogColor;
uniform vec2 uFog;  // start, 1 / (end - start); a scale of 0 turns fog off
#ifdef SHADOWS
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
#endif
#ifdef LAMPS
in vec3 vWorld;
in vec3 vNormal;
in vec3 vAlbedo;
uniform int uLightCount;
uniform vec4 uLightPos[8];
uniform vec3 uLightColor[8];
#endif
void main() {
#ifdef SHADOWS
    // Outside the map's box the sun is taken as unblocked.
    vec2 inside = step(abs(vShadow.xy - 0.5), vec2(0.5));
    float lit = mix(1.0, texture(uShadowMap, vShadow), inside.x * inside.y);
    vec3 c = vBase.rgb + vSun * lit;
#else
    vec3 c = vBase.rgb + vSun;
#endif
#ifdef LAMPS
    if (vNormal != vec3(0.0)) {
        vec3 lamps = vec3(0.0);
        for (int i = 0; i < uLightCount; ++i) {
            vec3 d = uLightPos[i].xyz - vWorld;
            float dist = length(d);
            float fall = clamp(1.0 - dist / uLightPos[i].w, 0.0, 1.0);
            float facing = 0.35 + 0.65 * max(dot(vNormal, d / max(dist, 0.001)), 0.0);
            lamps += uLightColor[i] * (fall * fall * facing);
        }
        c += vAlbedo * lamps;
    }
#endif
    float f = clamp((length(vToEye.xyz) - uFog.x) * uFog.y, 0.0, 1.0) * vToEye.w;
    fragColor = vec4(mix(c, uFogColor, f), vBase.a);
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
