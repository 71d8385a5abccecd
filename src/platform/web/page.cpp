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
EM_JS(void, PageReached, (const char* milestone), {
    if (Module.haulageReached) Module.haulageReached(UTF8ToString(milestone));
});

EM_JS(void, PageVibrate, (const char* pattern), {
    if (navigator.vibrate) navigator.vibrate(UTF8ToString(pattern).split(',').map(Number));
});

}  // namespace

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
