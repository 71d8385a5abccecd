#pragma once
// The four places a level can be set in, and what each looks like: the ground's colours, the sky's
// tint, the far hills, the kinds of trees and props along the way and the pick-up yard.
#include <string_view>

#include "platform/core/math.h"

namespace hg {

enum class Setting { Farm, Forest, Quarry, Harbour };

struct SettingLook {
    Setting setting = Setting::Farm;
    // Ground by height and slope: rich hollows, meadow tops, dry patches, earth and rock on the slopes,
    // and the worn ground of verges and yards.
    Color hollow, meadow, dry, earth, rock, worn;
    Color skyTint, hazeTint, farHills, farLand;
    float farHillHeight = 40;
    // Scattered props per hectare of open ground, and the share of them that are trees.
    float propsPerHectare = 1.0f;
    float treeShare = 0.7f;
};

// The look of a setting named in a level file ("farm", "forest", "quarry", "harbour"); farm otherwise.
const SettingLook& LookOfSetting(std::string_view name);

}  // namespace hg
