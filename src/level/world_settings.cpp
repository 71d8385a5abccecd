/*
 * Holds one constant look per setting and hands out the one a name asks for. The entries are
 * filled by position, so they must follow the member order of SettingLook: the setting, ten
 * colours, then hill height, props per hectare and tree share. Swapping two colours there would
 * still compile and silently recolour all four places. The last two numbers work together: the
 * forest's 3.0 props at a share of 0.93 come to about 2.8 trees per hectare, the quarry's 0.9 at
 * 0.2 to about 0.18.
 */
#include "level/world_settings.h"

namespace hg {

namespace {

// Green fields, ripe wheat on the tops, a clear warm sky.
constexpr SettingLook kFarm{Setting::Farm,
                            {0.20f, 0.42f, 0.13f, 1},
                            {0.38f, 0.57f, 0.19f, 1},
                            {0.74f, 0.64f, 0.28f, 1},
                            {0.47f, 0.35f, 0.21f, 1},
                            {0.50f, 0.48f, 0.44f, 1},
                            {0.50f, 0.42f, 0.29f, 1},
                            {1.00f, 1.00f, 1.00f, 1},
                            {0.88f, 0.92f, 1.00f, 0.25f},
                            {0.30f, 0.45f, 0.27f, 1},
                            {0.36f, 0.50f, 0.28f, 1},
                            35,
                            0.55f,
                            0.55f};
// Dark moss and needles under close conifers, a cool misty sky.
constexpr SettingLook kForest{Setting::Forest,
                              {0.09f, 0.25f, 0.09f, 1},
                              {0.17f, 0.33f, 0.12f, 1},
                              {0.38f, 0.29f, 0.16f, 1},
                              {0.30f, 0.22f, 0.14f, 1},
                              {0.40f, 0.40f, 0.38f, 1},
                              {0.36f, 0.29f, 0.20f, 1},
                              {0.82f, 0.92f, 0.92f, 1},
                              {0.72f, 0.82f, 0.80f, 0.45f},
                              {0.11f, 0.22f, 0.14f, 1},
                              {0.13f, 0.26f, 0.15f, 1},
                              60,
                              3.0f,
                              0.93f};
// Pale dust, bare rock and gravel, a hazy warm sky.
constexpr SettingLook kQuarry{Setting::Quarry,
                              {0.46f, 0.44f, 0.30f, 1},
                              {0.66f, 0.58f, 0.43f, 1},
                              {0.78f, 0.70f, 0.52f, 1},
                              {0.62f, 0.46f, 0.32f, 1},
                              {0.60f, 0.58f, 0.56f, 1},
                              {0.72f, 0.68f, 0.60f, 1},
                              {1.06f, 0.98f, 0.84f, 1},
                              {0.95f, 0.85f, 0.68f, 0.5f},
                              {0.60f, 0.52f, 0.44f, 1},
                              {0.66f, 0.58f, 0.46f, 1},
                              70,
                              0.9f,
                              0.2f};
// Sea grass, sand and concrete, a cool bright sky over a blue coast.
constexpr SettingLook kHarbour{Setting::Harbour,
                               {0.34f, 0.46f, 0.28f, 1},
                               {0.60f, 0.58f, 0.47f, 1},
                               {0.76f, 0.72f, 0.60f, 1},
                               {0.50f, 0.46f, 0.40f, 1},
                               {0.44f, 0.45f, 0.48f, 1},
                               {0.56f, 0.56f, 0.55f, 1},
                               {0.88f, 1.00f, 1.12f, 1},
                               {0.80f, 0.90f, 1.00f, 0.35f},
                               {0.38f, 0.47f, 0.56f, 1},
                               {0.16f, 0.34f, 0.50f, 1},
                               25,
                               0.7f,
                               0.25f};

}  // namespace

// The result refers to a constant that lives as long as the program, so a caller may keep the
// reference. The name is only compared, not stored, so it may be a temporary.
const SettingLook& LookOfSetting(std::string_view name) {
    // The match is exact and case-sensitive: "Forest" does not match and ends up as farm.
    if (name == "forest") return kForest;
    if (name == "quarry") return kQuarry;
    if (name == "harbour") return kHarbour;
    // Farm has no test of its own; "farm", an empty name and a misspelt one all arrive here. A new
    // setting therefore needs its own test above, or it will silently look like farm.
    return kFarm;
}

}  // namespace hg
