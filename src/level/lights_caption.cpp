#include "level/lights_caption.h"

#include "level/play_ui.h"

namespace hg {

void LightsCaption::Update() {
    const PlayUI* ui = Controller.get();
    if (!ui) return;
    const bool on = ui->lightsOn();
    if (Text* t = Caption.get()) t->text = on ? "LIGHTS ON" : "LIGHTS OFF";
    if (RectBox* b = Look.get()) b->color = on ? On : Off;
}

}  // namespace hg
