/*
 * Supplies the GLSL for four programs: lit surfaces, a depth-only pass, the sky and light beams.
 * The lit fragment body has no #version line, so that line and the feature defines must be put in
 * front of it before it compiles. Its shadow lookup compares vShadowPos with a depth map, so
 * uModel and uLightViewProj must hold the same matrices in the depth pass as in the lit one. Mesh
 * attributes sit at fixed locations, 0 for position, 1 for normal and 2 for tint, and vertex
 * layouts have to match them.
 */
#pragma once
// GLSL sources of the 3D renderer.
namespace hg::desktop::shaders {

// The normal has its own matrix because a non-uniform scale in uModel would tilt it off the
// surface. It may leave here at any length, since the fragment stage normalises it after
// interpolation. vShadowPos stays in the light's clip space; the fragment stage divides by w and
// maps -1..1 to 0..1.
inline constexpr const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aTint;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vTint;
out vec4 vShadowPos;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vTint = aTint;
    vShadowPos = uLightViewProj * world;
    gl_Position = uViewProj * world;
}
)";

// Compiled in variants: SHADOWS, SOFT_SHADOWS, FOG, SPOTS, EMISSIVE, TWO_SIDED and DETAIL are defined
// before it as needed, so the software renderer never runs code a draw does not use.
inline constexpr const char* kLitFragmentBody = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vTint;
in vec4 vShadowPos;
uniform vec4 uColor;
uniform vec3 uEye;
uniform vec3 uAmbient;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform int uSpotCount;
uniform vec3 uSpotPos[8];
uniform vec3 uSpotDir[8];
uniform vec4 uSpotColor[8];
uniform vec2 uSpotCone[8];
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec3 uHazeColor;
uniform float uDrawDistance;
uniform sampler2D uDetail;
out vec4 fragColor;

#ifdef DETAIL
// The world's own colour with a grain of noise laid over it, as strong as the tint's alpha: grass,
// gravel and asphalt are never one flat colour (the broad patches are in the colours themselves).
// Walls take the pattern smeared along their height. One fetch: the software renderer pays for each.
vec3 Detailed(vec3 tint, float grain) {
    float fine = texture(uDetail, (vWorld.xz + vec2(vWorld.y * 0.6)) * 0.23).r;
    return tint * mix(1.0, 0.62 + 0.76 * fine, grain);
}
#endif

float Shadow(vec3 n) {
#ifdef SHADOWS
    vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    p.z -= 0.0008 + 0.0025 * (1.0 - clamp(dot(n, uSunDir), 0.0, 1.0));
#ifdef SOFT_SHADOWS
    float s = 0.0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y) s += texture(uShadowMap, p + vec3(float(x), float(y), 0.0) * uShadowTexel);
    return s / 9.0;
#else
    return texture(uShadowMap, p);
#endif
#else
    return 1.0;
#endif
}

void main() {
#ifdef DETAIL
    vec3 albedo = Detailed(vTint.rgb, vTint.a);
#else
    vec3 albedo = mix(uColor.rgb, vTint.rgb, vTint.a);
#endif
    vec3 colour = albedo;
#ifndef EMISSIVE
    vec3 n = normalize(vNormal);
#ifdef TWO_SIDED
    if (dot(n, uEye - vWorld) < 0.0) n = -n;
#endif
    float sun = max(dot(n, uSunDir), 0.0);
    float shadow = sun > 0.0 ? mix(0.25, 1.0, Shadow(n)) : 1.0;
    vec3 light = uAmbient * (0.7 + 0.3 * clamp(n.y, 0.0, 1.0)) + uSunColor * sun * shadow;
#ifdef SPOTS
    for (int i = 0; i < uSpotCount; ++i) {
        vec3 d = vWorld - uSpotPos[i];
        float dist = length(d);
        vec3 dir = d / max(dist, 0.0001);
        float cone = smoothstep(uSpotCone[i].x, uSpotCone[i].y, dot(dir, uSpotDir[i]));
        float fall = clamp(1.0 - dist / uSpotColor[i].w, 0.0, 1.0);
        light += uSpotColor[i].rgb * cone * fall * fall * max(dot(n, -dir), 0.0);
    }
#endif
    colour = albedo * light;
#endif
    float dist = length(vWorld - uEye);
#ifdef FOG
    colour = mix(uFogColor, colour, exp(-pow(dist * uFogDensity, 2.0)));
#endif
    colour = mix(colour, uHazeColor, smoothstep(uDrawDistance * 0.72, uDrawDistance, dist));
    fragColor = vec4(colour, uColor.a);
}
)";

// Reads the position alone, so meshes laid out for the lit program can be drawn with it unchanged.
// The lit stage allows a depth bias of just 0.0008 facing the sun to 0.0033 at grazing angles, so
// a differing transform here would show as detached or speckled shadows.
inline constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0); }
)";

// Depth is written without any help from the shader, so the empty main is enough and no colour
// target is needed.
inline constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// Needs no vertex buffer: ids 0, 1 and 2 give (-1,-1), (3,-1) and (-1,3), one triangle that covers
// the whole screen. Its depth comes out as exactly 1, so against a buffer cleared to 1 the depth
// test must accept equal values.
inline constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    // On the far plane: drawn after the world, the sky only fills what nothing covers.
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Rebuilds the view ray of a pixel from the camera axes and uTan, then layers colours in an order
// that matters: the sun goes in before the clouds so that they can cover it, and fog comes last
// over everything. The square root makes the gradient climb quickly: at h = 0.25 it is already
// halfway to uTop. Clouds stops at dir.y <= 0.02, which also keeps its division by dir.y bounded.
inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uForward;
uniform vec2 uTan;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uSunDir;
uniform float uSunStrength;
uniform float uStars;
uniform int uFog;
uniform vec3 uFogColor;
out vec4 fragColor;

uniform float uClouds;
uniform vec2 uCloudDrift;

float Hash(vec3 p) {
    p = fract(p * 0.3183099 + vec3(0.71, 0.113, 0.419));
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}

float Noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    float a = Hash(vec3(i, 1.0)), b = Hash(vec3(i + vec2(1.0, 0.0), 1.0));
    float c = Hash(vec3(i + vec2(0.0, 1.0), 1.0)), d = Hash(vec3(i + vec2(1.0, 1.0), 1.0));
    return mix(mix(a, b, f.x), mix(c, d, f.x), f.y);
}

// Soft fair-weather clouds on a layer high above, thinning towards the horizon.
float Clouds(vec3 dir) {
    if (dir.y <= 0.02) return 0.0;
    vec2 p = dir.xz / dir.y * 1.6 + uCloudDrift;
    float n = Noise(p) * 0.55 + Noise(p * 2.3 + 7.1) * 0.3 + Noise(p * 5.1 + 3.7) * 0.15;
    return smoothstep(0.52, 0.8, n) * smoothstep(0.02, 0.3, dir.y);
}

void main() {
    vec3 dir = normalize(uForward + vNdc.x * uTan.x * uRight + vNdc.y * uTan.y * uUp);
    float h = dir.y;
    vec3 sky = mix(uHorizon, uTop, pow(clamp(h, 0.0, 1.0), 0.5));
    if (h < 0.0) sky = mix(uHorizon, uHorizon * 0.7, clamp(-h * 3.0, 0.0, 1.0));
    float s = max(dot(dir, uSunDir), 0.0);
    sky += uSunStrength * (smoothstep(0.9994, 0.9997, s) * 1.2 + pow(s, 24.0) * 0.22 + pow(s, 4.0) * 0.06) * vec3(1.0, 0.93, 0.78);
    if (uClouds > 0.0) {
        float c = Clouds(dir);
        vec3 cloud = mix(uHorizon, vec3(1.0), 0.75) * (0.85 + 0.15 * h);
        sky = mix(sky, cloud * uClouds + sky * (1.0 - uClouds) * 0.6, c * 0.85);
    }
    if (uStars > 0.0 && h > 0.02) {
        float r = Hash(floor(dir * 420.0));
        sky += vec3(uStars * smoothstep(0.9975, 1.0, r) * 1.5 * smoothstep(0.02, 0.25, h));
    }
    if (uFog == 1) sky = mix(sky, uFogColor, 1.0 - smoothstep(-0.05, 0.35, h));
    fragColor = vec4(sky, 1.0);
}
)";

// vAlong is taken from the untransformed position: 0 at y = +0.5 and 1 at y = -0.5. The mesh must
// therefore be a unit shape with the light's source at its top end.
inline constexpr const char* kBeamVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out float vAlong;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vAlong = 0.5 - aPos.y;
    gl_Position = uViewProj * world;
}
)";

// Brightness falls along the beam, to about a third halfway (0.5 to the power 1.6), and fades to
// nothing where the surface is seen edge-on, which hides the outline. The fade is already
// multiplied into the colour and alpha is 1, so it suits additive blending; blending by source
// alpha would paint the dark parts as solid.
inline constexpr const char* kBeamFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in float vAlong;
uniform vec3 uEye;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    float facing = abs(dot(normalize(vNormal), normalize(uEye - vWorld)));
    float a = uColor.a * pow(clamp(1.0 - vAlong, 0.0, 1.0), 1.6) * pow(facing, 1.5);
    fragColor = vec4(uColor.rgb * a, 1.0);
}
)";

}  // namespace hg::desktop::shaders
