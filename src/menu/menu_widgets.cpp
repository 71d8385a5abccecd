#include "menu/menu_widgets.h"

namespace hg::menu {

namespace {
// Where panels wait until they are slid in.
constexpr float kParkedX = -4000;
}  // namespace

GameObject& Box(Engine& engine, std::string name, GameObject& parent, Vec2 at, Vec2 size, Color color) {
    GameObject& o = engine.CreateObject(std::move(name), &parent);
    o.transform().SetLocalPosition({at.x, at.y, 0});
    o.AddComponent<RectBox>(size, color);
    return o;
}

Text& Label(Engine& engine, std::string name, GameObject& parent, Vec2 at, std::string text, float fontSize) {
    GameObject& o = engine.CreateObject(std::move(name), &parent);
    o.transform().SetLocalPosition({at.x, at.y, 0});
    Text& label = o.AddComponent<Text>(std::move(text));
    label.fontSize = fontSize;
    label.color = Palette::kText;
    return label;
}

Button& MakeButton(Engine& engine, std::string name, GameObject& parent, Vec2 at, Vec2 size, Color color,
                   std::string caption, float fontSize) {
    GameObject& o = Box(engine, std::move(name), parent, at, size, color);
    Text& label = o.AddComponent<Text>(std::move(caption));
    label.fontSize = fontSize;
    return o.AddComponent<Button>();
}

GameObject& OffscreenPanel(Engine& engine, std::string name, GameObject& parent, Vec2 size, Color color) {
    return Box(engine, std::move(name), parent, {kParkedX, 0}, size, color);
}

}  // namespace hg::menu
