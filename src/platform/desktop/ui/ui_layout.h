#pragma once
// Where the interface's widgets are on screen. Widgets live in reference pixels (1280 x 720, origin
// at the centre, y up); an element's place is its ancestors' local transforms applied in turn, so
// panels slide, pop-ups scale and icons shake as the scripts move them.
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace hg {
class Engine;
class RectBox;
class Text;
class Image;
class Button;
class Slider;
}  // namespace hg

namespace hg::desktop {

constexpr float kReferenceWidth = 1280;
constexpr float kReferenceHeight = 720;

// A 2D affine map: x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Maps back from the target space; false when the map collapses (a zero scale).
    bool Unapply(Vec2 p, Vec2& out) const;
    // Length of the mapped unit vectors (how much the element is scaled on screen).
    float ScaleX() const;
    float ScaleY() const;
};

struct UiElement {
    GameObject* object = nullptr;
    Affine2 toCanvas;  // local reference pixels to canvas reference pixels
    RectBox* box = nullptr;
    Text* text = nullptr;
    Image* image = nullptr;
    Button* button = nullptr;
    Slider* slider = nullptr;
    Vec2 size{};  // local size of the element's rectangle
    // Whether the element catches the pointer (buttons, sliders, solid panels).
    bool catchesPointer = false;
    // The element's four corners on the canvas, counter-clockwise from bottom-left.
    void Corners(Vec2 out[4]) const;
    // Whether a canvas point lies on the element's rectangle.
    bool Contains(Vec2 canvasPoint) const;
};

// Every interface element that is active in the scene, back to front (the hierarchy order).
std::vector<UiElement> CollectInterface(const Engine& engine);

// The topmost element under a canvas point that catches the pointer, or null.
const UiElement* HitTest(const std::vector<UiElement>& elements, Vec2 canvasPoint);

// The canvas scaled into a window: the reference frame fits whole, centred.
struct CanvasMapping {
    int width = 1280, height = 720;  // window pixels
    float scale = 1;
    static CanvasMapping For(int width, int height);
    Vec2 ToPixels(Vec2 canvas) const;  // y down
    Vec2 ToCanvas(Vec2 pixels) const;
    // Canvas extents visible in the window (wider than 1280 on wide windows).
    float halfWidth() const { return static_cast<float>(width) * 0.5f / scale; }
    float halfHeight() const { return static_cast<float>(height) * 0.5f / scale; }
};

}  // namespace hg::desktop
