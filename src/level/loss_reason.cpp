/*
 * Looks up a loss's reason on its zone and puts it on the notice's label before the notice shows.
 */
#include "level/loss_reason.h"

#include "level/play_ui.h"
#include "platform/scene/ui.h"

namespace hg {

std::string_view ReasonOf(const GameObject& zone) {
    const LossReason* reason = zone.GetComponent<LossReason>();
    // The view points into the component's own string, so it must not outlive the component or a
    // change of text.
    return reason ? std::string_view(reason->text) : loss::kHazardZone;
}

Text* LossReasonLabel(const PlayUI& ui) {
    GameObject* notice = ui.OverPanel.get();
    GameObject* label = notice ? notice->FindChild("LossReason") : nullptr;
    return label ? label->GetComponent<Text>() : nullptr;
}

void TellLossReason(PlayUI& ui, std::string_view why) {
    if (!ui.OverPanel || ui.OverPanel->activeSelf()) return;
    if (Text* label = LossReasonLabel(ui)) label->text = std::string(why);
}

}  // namespace hg
