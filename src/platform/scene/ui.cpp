#include "platform/scene/ui.h"

#include <cmath>

namespace hg {

void Button::Click() {
    // Copy: a handler may rebind the button or change the screen.
    auto handlers = onClick_;
    for (auto& h : handlers) h();
}

float Slider::Clamp(float v) const {
    if (!std::isfinite(v)) v = minValue;
    if (v < minValue) v = minValue;
    if (v > maxValue) v = maxValue;
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::SetValue(float v) {
    float c = Clamp(v);
    if (c == value_) return;
    value_ = c;
    auto handlers = onChanged_;
    for (auto& h : handlers) h(value_);
}

}  // namespace hg
