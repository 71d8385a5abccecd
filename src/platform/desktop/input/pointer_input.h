#pragma once
// Fingers and the mouse on the interface: a button is pressed while a pointer holds it and clicks
// when the pointer is released over it; a slider follows the pointer that grabbed it.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "platform/core/object.h"
#include "platform/desktop/ui/ui_layout.h"

namespace hg::desktop {

// The mouse uses this pointer id; fingers use their own.
constexpr int64_t kMousePointer = -1;

class PointerRouter {
  public:
    // Returns whether the interface took the pointer (so the driving controls do not).
    bool Down(int64_t id, Vec2 canvasPoint, const std::vector<UiElement>& ui);
    void Move(int64_t id, Vec2 canvasPoint, const std::vector<UiElement>& ui);
    void Up(int64_t id, Vec2 canvasPoint, const std::vector<UiElement>& ui);
    // Releases everything without clicking (a screen change, a lost window).
    void Cancel();
    bool Holds(int64_t id) const { return grabs_.count(id) != 0; }

    // Told just before a tap clicks a button, and when a drag sets a slider's value.
    std::function<void(const GameObject& button)> onClick;
    std::function<void(const GameObject& slider, float value)> onSlide;

  private:
    struct Grab {
        ObjRef object;
        bool slider = false;
    };
    void DragSlider(const UiElement& e, Vec2 canvasPoint) const;
    static const UiElement* Find(const std::vector<UiElement>& ui, const GameObject* object);
    std::map<int64_t, Grab> grabs_;
};

// Whether a button takes taps now: active in the scene and interactable.
bool ButtonTakesTaps(const GameObject& object);

// Taps the button of the object called `name` as a player would; false when there is no active,
// interactable button of that name.
bool PressNamedButton(const Engine& engine, const char* name);

}  // namespace hg::desktop
