#pragma once
// OpenGL for the target: 3.3 core through epoxy on the desktop, OpenGL ES 3.0 (WebGL 2) in the browser.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace hg::desktop {

// The first line of every shader source, and the precision lines OpenGL ES needs after it.
#ifdef __EMSCRIPTEN__
inline constexpr const char* kShaderHeader =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
#else
inline constexpr const char* kShaderHeader = "#version 330 core\n";
#endif

}  // namespace hg::desktop
