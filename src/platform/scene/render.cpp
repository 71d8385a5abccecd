#include "platform/scene/render.h"

namespace hg {

namespace {
RenderState gRender;
}

const RenderState& RenderSettings::state() {
    return gRender;
}
void RenderSettings::SetFog(bool on) {
    gRender.fog = on;
}
void RenderSettings::SetAmbientLight(Color c) {
    gRender.ambient = c;
}
void RenderSettings::SetSkybox(const Material& m) {
    gRender.skybox = m;
}
int QualitySettings::GetQualityLevel() {
    return gRender.qualityLevel;
}
void QualitySettings::SetQualityLevel(int index) {
    // The engine has quality levels 0 to 5; anything else is ignored.
    if (index >= 0 && index <= 5) gRender.qualityLevel = index;
}
void ResetRenderState() {
    gRender = RenderState{};
}

}  // namespace hg
