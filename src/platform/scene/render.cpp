#include "platform/scene/render.h"

#include "platform/core/engine.h"

namespace hg {

namespace {
// Each engine has render settings of its own, made with it.
RenderState& Current() {
    return Engine::Current().Slot<RenderState>();
}
}  // namespace

const RenderState& RenderSettings::state() {
    return Current();
}
void RenderSettings::SetFog(bool on) {
    Current().fog = on;
}
void RenderSettings::SetAmbientLight(Color c) {
    Current().ambient = c;
}
void RenderSettings::SetSkybox(const Material& m) {
    Current().skybox = m;
}
int QualitySettings::GetQualityLevel() {
    return Current().qualityLevel;
}
void QualitySettings::SetQualityLevel(int index) {
    // The engine has quality levels 0 to 5; anything else is ignored.
    if (index >= 0 && index <= 5) Current().qualityLevel = index;
}

int QualitySettings::DeviceChoice() {
    return Current().deviceQualityChoice;
}
void QualitySettings::SetDeviceChoice(int choice) {
    if (choice >= 1 && choice <= 3) Current().deviceQualityChoice = choice;
}

}  // namespace hg
