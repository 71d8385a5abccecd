#pragma once
// The interface's own icons, drawn from the painter's rounded boxes, rings and triangles: "horn",
// "lights", "pause", "camera", "sound" and "mute". A button whose picture is "icon:NAME" shows the
// icon at its left, before its caption, or alone in the middle when it has none; any other box whose
// picture is "icon:NAME" shows the icon filling it.
#include <string_view>

#include "platform/desktop/ui/ui_painter.h"

namespace hg::desktop {

// The icon's name from a picture name ("icon:horn" gives "horn"), or empty for other pictures.
std::string_view IconName(std::string_view picture);

// Paints the named icon in a square of `side` reference pixels at `centre`; false for an unknown name.
bool PaintIcon(UiPainter& painter, const Affine2& xf, Vec2 centre, float side, std::string_view icon,
               Color ink);

}  // namespace hg::desktop
