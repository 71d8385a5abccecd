/*
 * Polls the controller each frame and sets caption and colour independently, so either may be
 * absent.
 */
#include "level/lights_caption.h"

#include "level/play_ui.h"

namespace hg {

void LightsCaption::Update() {
    const PlayUI* ui = Controller.get();
    if (!ui) return;
    const bool on = ui->lightsOn();
    // The beams take precedence: low needs them off.
    const bool low = !on && HeadLight && HeadLight->activeInHierarchy();
    if (Text* t = Caption.get()) t->text = on ? "LIGHTS ON" : (low ? "LIGHTS LOW" : "LIGHTS OFF");
    if (RectBox* b = Look.get()) b->color = on ? On : (low ? Low : Off);
}

}  // namespace hg
