#pragma once
// Why an attempt was lost, in a few words, for the lost-attempt notice: "hazard zone", "cargo fell"
// or "left the road". A game-over zone may carry its own reason; one without says "hazard zone".
#include <string>
#include <string_view>

#include "platform/core/object.h"

namespace hg {

class PlayUI;
class Text;

namespace loss {
inline constexpr std::string_view kHazardZone = "hazard zone";
inline constexpr std::string_view kCargoFell = "cargo fell";
inline constexpr std::string_view kLeftTheRoad = "left the road";
}  // namespace loss

// On a game-over zone: what entering it means.
class LossReason : public Component {
  public:
    LossReason() = default;
    explicit LossReason(std::string_view why) : text(why) {}
    std::string text{loss::kHazardZone};
};

// The reason a game-over zone gives.
std::string_view ReasonOf(const GameObject& zone);

// Writes `why` on the lost-attempt notice, unless the notice is already up: the first cause of a
// lost attempt is the one told. Call it just before the attempt is lost.
void TellLossReason(PlayUI& ui, std::string_view why);

// The notice's reason label ("LossReason", a child of the notice), or null.
Text* LossReasonLabel(const PlayUI& ui);

}  // namespace hg
