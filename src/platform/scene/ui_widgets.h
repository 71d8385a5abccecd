#pragma once
// Putting a screen's widgets together in reference pixels (1280 x 720, origin at the centre, y up):
// boxes and labels under a parent, and the colours every screen shares.
#include <string>

#include "platform/core/engine.h"
#include "platform/scene/ui.h"

namespace hg {

struct UiColors {
    static constexpr Color kClear{0, 0, 0, 0};
    static constexpr Color kButton{0.20f, 0.42f, 0.78f, 1};
    static constexpr Color kGo{0.16f, 0.62f, 0.28f, 1};
    static constexpr Color kText{1, 1, 1, 1};
};

// An object with a box of `size` at local (x, y) under `parent`.
GameObject& Box(Engine& engine, std::string name, GameObject& parent, Vec2 at, Vec2 size, Color color);

// A text label at local (x, y), white.
Text& Label(Engine& engine, std::string name, GameObject& parent, Vec2 at, std::string text,
            float fontSize = 32);

}  // namespace hg
