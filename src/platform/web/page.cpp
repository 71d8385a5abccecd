/*
 * Bridges the game and the browser page. Small JavaScript functions, compiled in with EM_JS, do
 * the work on the page's side, and the C++ functions after them convert the types and give the
 * rest of the game an interface without Emscripten in it. Text crosses as a pointer into the
 * program's memory and is turned into a JavaScript string on arrival. The hooks on Module are
 * looked up at the moment of the call, so a page may define them late.
 */
#include "platform/web/page.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>

namespace hg::web {

namespace {

// The page defines these on its Module object; a missing one is a page older than the game.
EM_JS(void, PagePersist, (), {
    if (Module.haulagePersist) Module.haulagePersist();
});
EM_JS(void, PageTell, (const char* text), {
    if (Module.haulageTell) Module.haulageTell(UTF8ToString(text));
});
// UTF8ToString copies the text, so the page may keep the string after the C++ buffer is gone.
EM_JS(void, PageReached, (const char* milestone), {
    if (Module.haulageReached) Module.haulageReached(UTF8ToString(milestone));
});

// The pattern "200,100,200" becomes the array [200, 100, 200], the form navigator.vibrate takes.
EM_JS(void, PageVibrate, (const char* pattern), {
    if (navigator.vibrate) navigator.vibrate(UTF8ToString(pattern).split(',').map(Number));
});

EM_JS(int, PageScreenWidth, (), { return screen.width | 0; });
EM_JS(int, PageScreenHeight, (), { return screen.height | 0; });
EM_JS(int, PageTouchScreen, (),
      { return (navigator.maxTouchPoints > 0 || matchMedia("(pointer: coarse)").matches) ? 1 : 0; });
// The unmasked name where the browser tells it (most do), else the context's own.
EM_JS(void, PageGpuName, (char* out, int size), {
    let name = "";
    try {
        // A canvas that already has a WebGL 2 context returns that same one; a canvas with another
        // kind of context gives null, and the name stays empty.
        const gl = Module.canvas && Module.canvas.getContext("webgl2");
        const info = gl && gl.getExtension("WEBGL_debug_renderer_info");
        name = gl ? String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER) || "") : "";
    } catch (e) {
        name = "";
    }
    stringToUTF8(name, out, size);
});

}  // namespace

void ScreenCssSize(int& width, int& height) {
    width = PageScreenWidth();
    height = PageScreenHeight();
}

bool TouchScreen() {
    return PageTouchScreen() != 0;
}

std::string GpuName() {
    char name[256] = {};
    // stringToUTF8 writes at most 255 bytes and a terminator here, so a longer name is cut and the
    // buffer still ends properly.
    PageGpuName(name, static_cast<int>(sizeof name));
    return name;
}

void Vibrate(const char* pattern) {
    PageVibrate(pattern);
}

void PersistStore() {
    PagePersist();
}

void TellPlayer(const std::string& text) {
    PageTell(text.c_str());
}

void Reached(const char* milestone) {
    PageReached(milestone);
}

void CanvasCssSize(int& width, int& height) {
    double w = 0, h = 0;
    emscripten_get_element_css_size("#canvas", &w, &h);
    // Layout sizes can be fractional: 799.6 becomes 800, where a plain cast would give 799.
    width = static_cast<int>(std::lround(w));
    height = static_cast<int>(std::lround(h));
}

float DevicePixelRatio() {
    return static_cast<float>(emscripten_get_device_pixel_ratio());
}

double NowSeconds() {
    return emscripten_get_now() / 1000.0;
}

}  // namespace hg::web
