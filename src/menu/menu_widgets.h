#pragma once
// Small helpers that put the menu's widgets together: panels, labels and buttons in reference
// pixels (1280 x 720, origin at the centre, y up).
#include <string>

#include "platform/core/engine.h"
#include "platform/scene/ui.h"
#include "platform/scene/ui_widgets.h"

namespace hg::menu {

struct Palette : UiColors {
    static constexpr Color kPanel{0.09f, 0.12f, 0.18f, 0.92f};
    static constexpr Color kStrip{0.05f, 0.07f, 0.11f, 0.85f};
    static constexpr Color kBuy{0.90f, 0.58f, 0.10f, 1};
    static constexpr Color kBack{0.45f, 0.47f, 0.52f, 1};
};

using hg::Box;
using hg::Label;

// A button with its caption on it.
Button& MakeButton(Engine& engine, std::string name, GameObject& parent, Vec2 at, Vec2 size, Color color,
                   std::string caption, float fontSize = 30);

// A full-screen panel parked off-screen to the left until it is slid in.
GameObject& OffscreenPanel(Engine& engine, std::string name, GameObject& parent, Vec2 size, Color color);

}  // namespace hg::menu
