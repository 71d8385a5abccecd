#pragma once
// The game's side of the web page (web/haulage.js): what the page is told, and what it says back.
#include <string>

namespace hg::web {

// The store file changed: the page copies it to IndexedDB, without waiting for it.
void PersistStore();
// A line the player sees once on the page, over the game.
void TellPlayer(const std::string& text);
// Milestones for the page's timing and its test: "first_frame", "menu"; "ended" when the game quit
// (its thanks screen is up), "play_again" when that screen's button was tapped, "failed" when it
// cannot draw here.
void Reached(const char* milestone);
// The canvas's size in CSS pixels, and the device pixels to one of them.
void CanvasCssSize(int& width, int& height);
float DevicePixelRatio();
// The screen's size in CSS pixels; whether a finger is the pointer; the graphics processor's name.
void ScreenCssSize(int& width, int& height);
bool TouchScreen();
std::string GpuName();
// A short buzz of the phone (milliseconds on, off, on...), where the browser can.
void Vibrate(const char* pattern);
// Seconds since the page started, from the browser's clock.
double NowSeconds();

}  // namespace hg::web
