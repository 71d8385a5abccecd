#include "platform/desktop/window.h"

#include <SDL2/SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "platform/desktop/render/gl.h"

namespace hg::desktop {

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool hidden = false;
    int width = 0, height = 0;
    WindowPlacement plain;
};

namespace {

// At least this much of a remembered window must lie on a display, or it opens centred (a display
// that was unplugged since).
constexpr int kVisibleMargin = 64;

#ifdef __EMSCRIPTEN__
// A phone's third device pixel costs more than twice the drawing of the second and is hardly seen.
constexpr double kMaxPixelRatio = 2.0;
#endif

bool OnSomeDisplay(int x, int y, int width, int height) {
    SDL_Rect window{x, y, width, height};
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect display{}, overlap{};
        if (SDL_GetDisplayBounds(i, &display) != 0) continue;
        if (SDL_IntersectRect(&window, &display, &overlap) && overlap.w >= kVisibleMargin &&
            overlap.h >= kVisibleMargin)
            return true;
    }
    return false;
}

}  // namespace

Window::Window() : impl_(std::make_unique<Impl>()) {}

// The video system stays up once started: shutting it down would unload the OpenGL driver.
Window::~Window() {
    if (impl_->context) SDL_GL_DeleteContext(impl_->context);
    if (impl_->window) SDL_DestroyWindow(impl_->window);
}

bool Window::Open(const WindowOptions& o, std::string& error) {
    // Without a display a hidden window still works through the offscreen driver (EGL).
    if (o.hidden && !DisplayAvailable()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return false;
    }
    // One hold on the OpenGL library for the whole process, so that closing a window never unloads
    // the driver (a later window would load it all over again).
    static const bool driverHeld = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)driverHeld;
#ifdef __EMSCRIPTEN__
    // OpenGL ES 3.0 is WebGL 2.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
#ifdef __EMSCRIPTEN__
    // The canvas's resolution is the window's own business (FitCanvas), not SDL's.
    Uint32 flags = SDL_WINDOW_OPENGL;
#else
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
#endif
    if (o.hidden)
        flags |= SDL_WINDOW_HIDDEN;
    else
        flags |= SDL_WINDOW_RESIZABLE;
    if (o.fullscreen && !o.hidden) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (o.placed && OnSomeDisplay(o.x, o.y, o.width, o.height)) x = o.x, y = o.y;
    impl_->window = SDL_CreateWindow(o.title.c_str(), x, y, o.width, o.height, flags);
    if (!impl_->window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    impl_->context = SDL_GL_CreateContext(impl_->window);
    if (!impl_->context) {
#ifdef __EMSCRIPTEN__
        error = std::string("cannot create a WebGL 2 context: ") + SDL_GetError();
#else
        error = std::string("cannot create an OpenGL 3.3 context: ") + SDL_GetError();
#endif
        SDL_DestroyWindow(impl_->window);
        impl_->window = nullptr;
        return false;
    }
#ifndef __EMSCRIPTEN__
    if (epoxy_gl_version() < 33) {
        error = "the OpenGL driver offers version " + std::to_string(epoxy_gl_version()) + ", 33 is needed";
        return false;
    }
#endif
    SDL_GL_SetSwapInterval(o.vsync && !o.hidden ? 1 : 0);
    impl_->hidden = o.hidden;
    impl_->width = o.width, impl_->height = o.height;
    impl_->plain = {x != SDL_WINDOWPOS_CENTERED, x, y, o.width, o.height, false};
    if (!(SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN)) NoteGeometry();
    return true;
}

bool Window::open() const {
    return impl_->context != nullptr;
}

void Window::DrawableSize(int& width, int& height) const {
    // A hidden window has exactly the size asked for.
    if (impl_->hidden || !impl_->window) {
        width = impl_->width, height = impl_->height;
        return;
    }
#ifdef __EMSCRIPTEN__
    // SDL counts the window's own size here; the canvas has the pixels FitCanvas gave it.
    emscripten_get_canvas_element_size("#canvas", &width, &height);
#else
    SDL_GL_GetDrawableSize(impl_->window, &width, &height);
#endif
}

bool Window::FitCanvas() {
#ifdef __EMSCRIPTEN__
    double cssWidth = 0, cssHeight = 0;
    if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS)
        return false;
    const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, kMaxPixelRatio);
    const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    int now[2] = {0, 0};
    emscripten_get_canvas_element_size("#canvas", &now[0], &now[1]);
    if (now[0] == width && now[1] == height) return false;
    emscripten_set_canvas_element_size("#canvas", width, height);
    return true;
#else
    return false;
#endif
}

float Window::PixelRatio() const {
    if (impl_->hidden || !impl_->window) return 1.0f;
    int w = 0, h = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(impl_->window, &w, &h);
    DrawableSize(dw, dh);
    return w > 0 ? static_cast<float>(dw) / static_cast<float>(w) : 1.0f;
}

double Window::RefreshRate() const {
    if (!impl_->window || impl_->hidden) return 0;
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(impl_->window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

void Window::Swap() {
    if (impl_->window && !impl_->hidden) SDL_GL_SwapWindow(impl_->window);
}

unsigned Window::id() const {
    return impl_->window ? SDL_GetWindowID(impl_->window) : 0;
}

void Window::SetFullscreen(bool on) {
    if (!impl_->window || impl_->hidden || on == fullscreen()) return;
    if (!on) {
        SDL_SetWindowFullscreen(impl_->window, 0);
        // Some window managers forget the plain window's size across full screen.
        SDL_SetWindowSize(impl_->window, impl_->plain.width, impl_->plain.height);
        return;
    }
    NoteGeometry();
    SDL_SetWindowFullscreen(impl_->window, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool Window::fullscreen() const {
    return impl_->window && (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Window::NoteGeometry() {
    if (!impl_->window || impl_->hidden) return;
    if (SDL_GetWindowFlags(impl_->window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) return;
    WindowPlacement& p = impl_->plain;
    SDL_GetWindowPosition(impl_->window, &p.x, &p.y);
    SDL_GetWindowSize(impl_->window, &p.width, &p.height);
    // X11 reports where the drawing area is but places a new window by its frame: without the frame
    // the window would creep down by its title bar at every start.
    const char* driver = SDL_GetCurrentVideoDriver();
    int top = 0, left = 0;
    if (driver && std::string_view(driver) == "x11" &&
        SDL_GetWindowBordersSize(impl_->window, &top, &left, nullptr, nullptr) == 0)
        p.x -= left, p.y -= top;
    p.placed = true;
}

WindowPlacement Window::placement() const {
    WindowPlacement p = impl_->plain;
    p.fullscreen = fullscreen();
    return p;
}

bool DisplayAvailable() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && *driver) return true;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace hg::desktop
