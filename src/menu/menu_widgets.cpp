/*
 * Makes the menu's buttons and its hidden panels, both built on a coloured box placed under a
 * parent.
 */
#include "menu/menu_widgets.h"

namespace hg::menu {

namespace {
// Where panels wait until they are slid in.
constexpr float kParkedX = -4000;
}  // namespace

Button& MakeButton(Engine& engine, std::string name, GameObject& parent, Vec2 at, Vec2 size, Color color,
                   std::string caption, float fontSize) {
    GameObject& o = Box(engine, std::move(name), parent, at, size, color);
    // Caption and button go on the box's own object, so the three move together.
    Text& label = o.AddComponent<Text>(std::move(caption));
    label.fontSize = fontSize;
    return o.AddComponent<Button>();
}

GameObject& OffscreenPanel(Engine& engine, std::string name, GameObject& parent, Vec2 size, Color color) {
    return Box(engine, std::move(name), parent, {kParkedX, 0}, size, color);
}

}  // namespace hg::menu
