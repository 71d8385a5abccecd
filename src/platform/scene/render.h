#pragma once
// Rendering settings the scripts change: fog, ambient colour, sky material, lights, quality level.
#include <string>

#include "platform/core/json.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace hg {

struct Material {
    std::string name;
    Color top{0.35f, 0.6f, 0.95f, 1};
    Color horizon{0.8f, 0.9f, 1.0f, 1};
};

class Light : public Component {
  public:
    std::string_view TypeName() const override { return "Light"; }
    void Describe(Json& j) const override {
        j.Begin().Field("intensity", static_cast<double>(intensity)).End();
    }
    enum class Kind { Directional, Spot, Point };
    Kind kind = Kind::Directional;
    float intensity = 1.0f;
    Color color{1, 1, 1, 1};
    float range = 40;
};

struct RenderState {
    bool fog = false;
    Color ambient{0.5f, 0.5f, 0.5f, 1};
    Material skybox{"Default"};
    int qualityLevel = 0;
    // The graphics choice (1 fast, 2 normal, 3 awesome) that stands while the player has made none:
    // the device's own (the front end judges it), else the fastest.
    int deviceQualityChoice = 1;
    Color fogColor{0.7f, 0.75f, 0.8f, 1};
};

// On the current engine.
struct RenderSettings {
    static const RenderState& state();
    static void SetFog(bool on);
    static void SetAmbientLight(Color c);
    static void SetSkybox(const Material& m);
};

struct QualitySettings {
    static int GetQualityLevel();
    static void SetQualityLevel(int index);
    // What "QualitySetting" means while it is absent (1 to 3).
    static int DeviceChoice();
    static void SetDeviceChoice(int choice);
};

}  // namespace hg
