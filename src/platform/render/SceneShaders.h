#pragma once
// GLSL of the 3D scene, in the subset desktop GL 3.3 core and GLES 3.0 share (the version line is
// added by GlShader). The mesh program comes in variants chosen by defines: SHADOWS samples the
// sun's depth map, LAMPS n adds n point lights (a fixed count, so the loop unrolls: the software
// rasteriser runs a loop of uniform length far slower than the same steps written out). Everything that is linear
// across a triangle (the sun on a flat face, the sky-and-ground ambient, emissive, the fog's depth, the shadow map's
// coordinates) is worked out per vertex, so the software rasteriser's per-pixel work stays small.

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
uniform vec3 uViewForward;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uSunColor;
uniform vec3 uSunDir;
uniform vec2 uFog;  // start, 1 / (end - start); a scale of 0 turns fog off
// Lit colour without the sun (alpha in w); the sun's share, with the fog's ramp in w (clamped
// per pixel, so it is exact along the triangle).
out vec4 vBase;
out vec4 vSunFog;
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
    // Planes and two-sided meshes are lit from the side that is seen.
    if (dot(n, toEye) < 0.0) n = -n;
    vec4 color = aColor * iColor;
    float fog = (dot(-toEye, uViewForward) - uFog.x) * uFog.y;
    if (iEmissive > 0.5) {
        vBase = color;
        // Lamps shine through the haze further than lit surfaces do.
        vSunFog = vec4(0.0, 0.0, 0.0, fog * 0.5);
    } else {
        // Light from the sky above and from the ground below, blended by how the face is turned.
        vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        vBase = vec4(color.rgb * ambient, color.a);
        vSunFog = vec4(color.rgb * uSunColor * max(dot(n, -uSunDir), 0.0), fog);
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
in vec4 vSunFog;
out vec4 fragColor;
uniform vec3 uFogColor;
#ifdef SHADOWS
in vec3 vShadow;
// The map's outer ring of texels is always clear and the reference depth is clamped to the map's
// range, so outside the light's box the sun is unblocked without a test here.
uniform sampler2DShadow uShadowMap;
#endif
#ifdef LAMPS
in vec3 vWorld;
in vec3 vNormal;
in vec3 vAlbedo;
uniform vec4 uLightPos[LAMPS];  // position, 1 / range squared; a spare place has no colour
uniform vec3 uLightColor[LAMPS];
#endif
void main() {
#ifdef SHADOWS
    vec3 c = vBase.rgb + vSunFog.rgb * texture(uShadowMap, vShadow);
#else
    vec3 c = vBase.rgb + vSunFog.rgb;
#endif
#ifdef LAMPS
    vec3 lamps = vec3(0.0);
    for (int i = 0; i < LAMPS; ++i) {
        vec3 d = uLightPos[i].xyz - vWorld;
        float dd = dot(d, d);
        // (1 - (d / range)^2)^4: soft to the rim, bright under the lamp, free of a square root.
        float fall = max(1.0 - dd * uLightPos[i].w, 0.0);
        fall *= fall;
        float facing = 0.35 + 0.65 * max(dot(vNormal, d), 0.0) * inversesqrt(dd + 0.0001);
        lamps += uLightColor[i] * (fall * fall * facing);
    }
    // Emissive faces carry a zero normal and are their own light.
    c += vAlbedo * lamps * step(0.5, dot(vNormal, vNormal));
#endif
    fragColor = vec4(mix(c, uFogColor, clamp(vSunFog.w, 0.0, 1.0)), vBase.a);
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

// The rectangles something opaque will cover, in the view's own -1..1, at the near plane.
inline constexpr const char* kCoverVertex = R"(
layout(location = 0) in vec2 aPos;
void main() { gl_Position = vec4(aPos, -1.0, 1.0); }
)";

inline constexpr const char* kDepthFragment = R"(
void main() {}
)";

// The overdraw probe's: each fragment adds one step of 8 bits, blended additively.
inline constexpr const char* kCountFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0 / 255.0); }
)";

// The sky behind everything: drawn after the opaque meshes at the far plane, so only the pixels
// nothing covers pay for it. A gradient from the horizon (the fog's colour, so distant meshes melt
// into it) to the zenith, the sun's disc and glow, and two octaves of value noise as clouds. At
// night the sun gives way to the moon's disc and glow, and stars come out where there is no cloud.
inline constexpr const char* kSkyVertex = R"(
uniform mat4 uInvViewProj;
uniform vec3 uEye;
out vec3 vDir;
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    vec4 far = uInvViewProj * vec4(corner, 1.0, 1.0);
    vDir = far.xyz / far.w - uEye;
    gl_Position = vec4(corner, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
in vec3 vDir;
out vec4 fragColor;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uSunColor;
uniform vec3 uSunDir;
uniform vec3 uCloudColor;
uniform float uCloudCover;
uniform float uNight;
uniform vec3 uMoonDir;
float hash(vec2 p) {
    vec3 q = fract(vec3(p.xyx) * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}
float noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    float a = hash(i), b = hash(i + vec2(1.0, 0.0)), c = hash(i + vec2(0.0, 1.0)), d = hash(i + vec2(1.0, 1.0));
    return mix(mix(a, b, f.x), mix(c, d, f.x), f.y);
}
void main() {
    vec3 d = normalize(vDir);
    float up = max(d.y, 0.0);
    vec3 c = mix(uHorizon, uZenith, sqrt(up));
    float s = max(dot(d, -uSunDir), 0.0);
    float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4;
    c += uSunColor * (s8 * 0.18 + smoothstep(0.9990, 0.9994, s) * 2.0) * (1.0 - uNight);
    // Clouds on a plane overhead, thinning towards the horizon where they would crowd.
    vec2 uv = d.xz / (up + 0.12) * 1.6;
    float n = noise(uv) * 0.62 + noise(uv * 2.7 + 5.3) * 0.38;
    float cloud = smoothstep(1.0 - uCloudCover, 1.1 - uCloudCover * 0.6, n) * smoothstep(0.02, 0.25, up);
    if (uNight > 0.5) {
        // Stars: one cell in seventy of a grid laid through the sky's directions holds one, of its
        // own brightness, a pixel or two across; fewer low down, none behind the clouds.
        vec3 g = d * 220.0;
        vec3 cell = floor(g);
        float h = hash(cell.xy + cell.z * 17.13);
        float star = (1.0 - smoothstep(0.0, 0.34, length(g - cell - 0.5))) * step(0.986, h) * (0.7 + 30.0 * (h - 0.986));
        c += vec3(0.85, 0.88, 1.0) * star * smoothstep(0.03, 0.3, up);
        // The moon: a pale disc with darker seas, and a glow round it.
        float m = max(dot(d, uMoonDir), 0.0);
        vec3 across = (d - uMoonDir * m) * 36.0;
        float seas = noise(across.xy * 1.7 + across.z + 3.1);
        float disc = smoothstep(0.99955, 0.99966, m);
        float m2 = m * m, m4 = m2 * m2, m16 = m4 * m4 * m4 * m4;
        c += vec3(0.22, 0.25, 0.34) * (m16 * m16 * 0.22 + m4 * 0.03);
        c = mix(c, vec3(0.96, 0.95, 0.86) * (0.78 + 0.22 * seas), disc);
    }
    c = mix(c, uCloudColor, cloud * 0.85);
    fragColor = vec4(c, 1.0);
}
)";

}  // namespace sl::scene_shaders
