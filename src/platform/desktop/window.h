#pragma once
// The game's window and its OpenGL 3.3 context (SDL). Also works hidden, under SDL's offscreen
// video driver, for pictures and tests.
#include <memory>
#include <string>

namespace hg::desktop {

struct WindowOptions {
    int width = 1280, height = 720;
    // Where the window opens (its top left corner on the desktop); unplaced: centred.
    bool placed = false;
    int x = 0, y = 0;
    bool fullscreen = false;
    bool hidden = false;  // never shown: pictures, benchmarks, tests
    bool vsync = true;
    std::string title = "Haulage";
};

// The window's size and place as a plain window (kept while it is full screen), and whether it is.
struct WindowPlacement {
    // Unplaced: the plain window was never seen, its place is not known (it opened full screen).
    bool placed = false;
    int x = 0, y = 0, width = 0, height = 0;
    bool fullscreen = false;
    bool operator==(const WindowPlacement&) const = default;
};

class Window {
  public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window and its context; false with a message when there is no display or no GL.
    bool Open(const WindowOptions& options, std::string& error);
    bool open() const;
    // Size of the drawable area in pixels.
    void DrawableSize(int& width, int& height) const;
    // In a browser: the canvas's pixels follow its size on the page at the device's pixel ratio,
    // at most 2; true when they changed (what was drawn is gone). Nothing to do on the desktop.
    bool FitCanvas();
    // Drawable pixels per window point (above 1 on high-density screens).
    float PixelRatio() const;
    // The display's refresh rate in Hz, 0 when the display does not tell.
    double RefreshRate() const;
    void Swap();
    // The SDL window id, to match window events.
    unsigned id() const;

    // Full screen on the desktop's own resolution, or back to the plain window.
    void SetFullscreen(bool on);
    bool fullscreen() const;
    // Takes in the window's size and place after it was moved or resized (a maximised or full-screen
    // window leaves the plain window's as they were).
    void NoteGeometry();
    WindowPlacement placement() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Whether SDL can open a window here at all (a display, or the offscreen driver).
bool DisplayAvailable();

}  // namespace hg::desktop
