// The web page's entry: the page calls main with the store path it mounted (or none) and the demo
// level from its address, then the browser's animation frames drive the game.
#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "app/web/web_app.h"
#include "platform/web/page.h"

namespace {

std::unique_ptr<hg::WebApp> gApp;
std::string gReply;

void OnAnimationFrame() {
    if (gApp) gApp->AnimationFrame();
}

// --store PATH, --demo LEVEL; anything else is ignored (the page builds this line itself).
hg::WebOptions ReadArguments(int argc, char** argv) {
    hg::WebOptions o;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--store") == 0) o.storePath = argv[i + 1];
        if (std::strcmp(argv[i], "--demo") == 0) o.demoLevel = std::atoi(argv[i + 1]);
    }
    return o;
}

}  // namespace

// The page's hooks (its test steps frames through them; headless browsers animate slowly).
extern "C" {

EMSCRIPTEN_KEEPALIVE void haulage_step(int frames) {
    if (gApp) gApp->Step(frames);
}

// {"update_ms":..,"draw_ms":..}: level 1's mean frame at a quality level.
EMSCRIPTEN_KEEPALIVE const char* haulage_bench_level(int quality, int frames) {
    const hg::LevelFrameTimes t = gApp ? gApp->MeasureLevelFrames(quality, frames) : hg::LevelFrameTimes{};
    gReply =
        "{\"update_ms\":" + std::to_string(t.updateMs) + ",\"draw_ms\":" + std::to_string(t.drawMs) + "}";
    return gReply.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* haulage_state() {
    gReply = gApp ? gApp->StateJson() : std::string("{}");
    return gReply.c_str();
}

// "x,y" in CSS pixels of the canvas, or empty text when no such button is on screen.
EMSCRIPTEN_KEEPALIVE const char* haulage_button(const char* name) {
    float x = 0, y = 0;
    gReply = gApp && gApp->ButtonCentre(name, x, y) ? std::to_string(x) + "," + std::to_string(y) : "";
    return gReply.c_str();
}
}

extern "C" {

EMSCRIPTEN_KEEPALIVE void haulage_back() {
    if (gApp) gApp->Back();
}

EMSCRIPTEN_KEEPALIVE void haulage_visible(int visible) {
    if (!gApp) return;
    gApp->VisibilityChanged(visible != 0);
    // A hidden page draws nothing: the frame loop waits until it is shown again.
    if (visible)
        emscripten_resume_main_loop();
    else
        emscripten_pause_main_loop();
}

EMSCRIPTEN_KEEPALIVE void haulage_tilt(float beta, float gamma, int screenAngle) {
    if (gApp) gApp->DeviceTilt(beta, gamma, screenAngle);
}

// [["name", x, y, width, height], ...]: the buttons, sliders and driving controls in view, in CSS
// pixels of the canvas.
EMSCRIPTEN_KEEPALIVE const char* haulage_buttons() {
    gReply = gApp ? gApp->ButtonRectsJson() : std::string("[]");
    return gReply.c_str();
}
}

int main(int argc, char** argv) {
    gApp = std::make_unique<hg::WebApp>(ReadArguments(argc, argv));
    std::string error;
    if (!gApp->Open(error)) {
        std::cerr << "haulage: " << error << '\n';
        hg::web::Reached("failed");
        gApp.reset();
        return 1;
    }
    // The browser calls back at its own pace; main returns at once and the game lives on.
    emscripten_set_main_loop(OnAnimationFrame, 0, 0);
    return 0;
}
