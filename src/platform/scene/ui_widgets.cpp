/*
 * Both helpers create a child object under the given parent, place it at depth zero and attach one
 * component; Box returns the object, ready for further components or children, and Label returns
 * the text itself for restyling.
 */
#include "platform/scene/ui_widgets.h"

namespace hg {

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
    label.color = UiColors::kText;
    return label;
}

}  // namespace hg
