/*
 * Routes pointers to buttons and sliders through a map of grabs keyed by pointer id. Down
 * hit-tests the layout and records a grab, Move and Up act on that grab alone, and Cancel drops
 * them all. The element list is passed in on each call, so a grab keeps an object reference and
 * looks its element up again.
 */
#include "platform/desktop/input/pointer_input.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/scene/ui.h"

namespace hg::desktop {

bool ButtonTakesTaps(const GameObject& object) {
    const Button* b = object.GetComponent<Button>();
    return b && b->interactable && object.activeInHierarchy() && !object.destroyed();
}

// Clicks directly, without the router: no grab is made, the pressed look stays as it was and
// onClick is not told.
bool PressNamedButton(const Engine& engine, const char* name) {
    GameObject* o = engine.FindByName(name);
    if (!o || !ButtonTakesTaps(*o)) return false;
    o->GetComponent<Button>()->Click();
    return true;
}

// The result points into `ui`, so it is good only while that vector is unchanged.
const UiElement* PointerRouter::Find(const std::vector<UiElement>& ui, const GameObject* object) {
    for (const UiElement& e : ui)
        if (e.object == object) return &e;
    return nullptr;
}

// Local x runs from the slider's centre, hence the added half: 50 on a slider 200 wide gives 0.75,
// or 7.5 on a 0 to 10 range.
void PointerRouter::DragSlider(const UiElement& e, Vec2 canvasPoint) const {
    Vec2 local;
    if (!e.toCanvas.Unapply(canvasPoint, local) || e.size.x <= 0) return;
    float t = Clamp01(local.x / e.size.x + 0.5f);
    float before = e.slider->value();
    e.slider->SetValue(Lerp(e.slider->minValue, e.slider->maxValue, t));
    // Compares the value read back after setting, so a drag that changes nothing is not reported.
    if (onSlide && e.slider->value() != before) onSlide(*e.object, e.slider->value());
}

bool PointerRouter::Down(int64_t id, Vec2 canvasPoint, const std::vector<UiElement>& ui) {
    grabs_.erase(id);
    const UiElement* hit = HitTest(ui, canvasPoint);
    if (!hit) return false;
    if (hit->slider) {
        grabs_[id] = {ObjRef(hit->object), true};
        DragSlider(*hit, canvasPoint);
        return true;
    }
    // A solid panel or a greyed-out button swallows the tap.
    if (!hit->button || !ButtonTakesTaps(*hit->object)) return true;
    hit->button->pressed = true;
    grabs_[id] = {ObjRef(hit->object), false};
    return true;
}

void PointerRouter::Move(int64_t id, Vec2 canvasPoint, const std::vector<UiElement>& ui) {
    auto it = grabs_.find(id);
    if (it == grabs_.end()) return;
    GameObject* o = it->second.object.get();
    const UiElement* e = Find(ui, o);
    if (!o || !e) return;
    if (it->second.slider) {
        DragSlider(*e, canvasPoint);
        return;
    }
    // The pressed look follows whether the pointer is still on the button.
    e->button->pressed = e->Contains(canvasPoint);
}

void PointerRouter::Up(int64_t id, Vec2 canvasPoint, const std::vector<UiElement>& ui) {
    auto it = grabs_.find(id);
    if (it == grabs_.end()) return;
    // Copied and erased before the callbacks run, so a handler may change the grabs freely.
    Grab grab = it->second;
    grabs_.erase(it);
    GameObject* o = grab.object.get();
    if (!o || grab.slider) return;
    Button* b = o->GetComponent<Button>();
    if (!b) return;
    b->pressed = false;
    // A fresh hit test means a release over something covering the button does not click.
    const UiElement* top = HitTest(ui, canvasPoint);
    if (!top || top->object != o || !ButtonTakesTaps(*o)) return;
    if (onClick) onClick(*o);
    b->Click();
}

void PointerRouter::Cancel() {
    for (auto& [id, grab] : grabs_)
        if (GameObject* o = grab.object.get())
            if (Button* b = o->GetComponent<Button>()) b->pressed = false;
    grabs_.clear();
}

}  // namespace hg::desktop
