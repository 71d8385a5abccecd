/*
 * Two shader pairs drawn with the same camera matrix and light colour: an opaque backdrop pinned
 * to the far end of the depth range, and round puffs that fade towards their rim. Both take a tint
 * per vertex, but its alpha is the share of haze in the backdrop and the opacity in a puff.
 */
#pragma once
// GLSL sources of the world's own passes: the far land and hills behind everything, and the soft
// puffs of dust and smoke.
namespace hg::desktop::shaders {

// Scaling by w survives the perspective divide, so each vertex lands at depth 0.99999 whatever its
// distance.
inline constexpr const char* kBackdropVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 aTint;
uniform mat4 uViewProj;
out vec4 vTint;
void main() {
    vTint = aTint;
    gl_Position = uViewProj * vec4(aPos, 1.0);
    // Just in front of the sky and behind all the world, however far the view reaches.
    gl_Position.z = 0.99999 * gl_Position.w;
}
)";

inline constexpr const char* kBackdropFragment = R"(#version 330 core
in vec4 vTint;
uniform vec3 uLight;
uniform vec3 uHaze;
out vec4 fragColor;
void main() {
    fragColor = vec4(mix(vTint.rgb * uLight, uHaze, clamp(vTint.a, 0.0, 1.0)), 1.0);
}
)";

inline constexpr const char* kPuffVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aTint;
uniform mat4 uViewProj;
out vec2 vCorner;
out vec4 vTint;
void main() {
    vCorner = aNormal.xy;
    vTint = aTint;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Opacity is full up to 0.25 from the centre, half at 0.625 and zero from 1.0 outwards, so the
// quad's corners stay invisible.
inline constexpr const char* kPuffFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vTint;
uniform vec3 uLight;
out vec4 fragColor;
void main() {
    float edge = 1.0 - smoothstep(0.25, 1.0, length(vCorner));
    fragColor = vec4(vTint.rgb * uLight, vTint.a * edge);
}
)";

}  // namespace hg::desktop::shaders
