#pragma once
// User-interface widgets. Positions are local positions in reference pixels (1280 x 720, origin at
// the centre, y up); `RectBox` gives a widget its size and look for drawing.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/json.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace hg {

// Size and look of a user-interface element; drawn by the desktop renderer.
class RectBox : public Component {
  public:
    RectBox() = default;
    RectBox(Vec2 sz, Color c) : size(sz), color(c) {}
    std::string_view TypeName() const override { return "RectBox"; }
    Vec2 size{100, 100};
    Color color{0, 0, 0, 0};
    // Name of a picture for the renderer ("lock", "coin", "world:level3" ...); empty for a plain box.
    std::string picture;
    // The picture drawn grey and dark (a level still locked).
    bool greyed = false;
};

class Button : public Component {
  public:
    std::string_view TypeName() const override { return "Button"; }
    void Describe(Json& j) const override { j.Begin().Field("interactable", interactable).End(); }

    bool interactable = true;
    // Runs every bound handler in the order bound (a player's tap).
    void Click();
    void AddListener(std::function<void()> handler) { onClick_.push_back(std::move(handler)); }
    // The desktop draws the pressed look while this is set.
    bool pressed = false;
    // One of a group of choices: while it can not be pressed it is the current choice, and is drawn
    // as selected rather than as switched off.
    bool choice = false;

  private:
    std::vector<std::function<void()>> onClick_;
};

class Text : public Component {
  public:
    Text() = default;
    explicit Text(std::string t) : text(std::move(t)) {}
    std::string_view TypeName() const override { return "Text"; }
    void Describe(Json& j) const override { j.Begin().Field("text", text).End(); }
    std::string text;
    float fontSize = 32;
    Color color{1, 1, 1, 1};
};

class Image : public Component {
  public:
    std::string_view TypeName() const override { return "Image"; }
    void Describe(Json& j) const override {
        j.Begin().Field("enabled", enabled).Field("fill", static_cast<double>(fillAmount_)).End();
    }
    bool enabled = true;
    float fillAmount() const { return fillAmount_; }
    // The fill fraction stays within 0 to 1.
    void SetFillAmount(float f) { fillAmount_ = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f); }
    std::string picture;
    Color color{1, 1, 1, 1};

  private:
    float fillAmount_ = 1.0f;
};

class Slider : public Component {
  public:
    std::string_view TypeName() const override { return "Slider"; }
    void Describe(Json& j) const override { j.Begin().Field("value", static_cast<double>(value_)).End(); }
    float value() const { return value_; }
    // Sets the value (clamped to the range) and raises the change event when it changed.
    void SetValue(float v);
    // Sets the value without raising the change event (screen set-up).
    void SetValueWithoutNotify(float v) { value_ = Clamp(v); }
    void AddListener(std::function<void(float)> handler) { onChanged_.push_back(std::move(handler)); }
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;

  private:
    float Clamp(float v) const;
    float value_ = 0;
    std::vector<std::function<void(float)>> onChanged_;
};

// A key of the keyboard or a controller that taps this button while it is in view.
enum class ShortcutKey { Back, Horn, Lights, BrakeSound, Camera };

class KeyShortcut : public Component {
  public:
    KeyShortcut() = default;
    explicit KeyShortcut(ShortcutKey k) : key(k) {}
    std::string_view TypeName() const override { return "KeyShortcut"; }
    ShortcutKey key = ShortcutKey::Back;
};

// Marks the panel that carries the driving controls: a front end shows its on-screen pedals and
// steering while such a panel is in view.
class DrivingControls : public Component {
  public:
    std::string_view TypeName() const override { return "DrivingControls"; }
};

// A polyline in world space.
class Line : public Component {
  public:
    std::string_view TypeName() const override { return "Line"; }
    void SetPositionCount(size_t n) { points_.resize(n); }
    size_t positionCount() const { return points_.size(); }
    void SetPositions(const std::vector<Vec3>& pts) {
        for (size_t i = 0; i < points_.size() && i < pts.size(); ++i) points_[i] = pts[i];
    }
    void SetPosition(size_t i, Vec3 p) {
        if (i < points_.size()) points_[i] = p;
    }
    const std::vector<Vec3>& points() const { return points_; }
    Color color{1, 0.8f, 0.1f, 1};
    float width = 0.3f;

  private:
    std::vector<Vec3> points_;
};

}  // namespace hg
