#pragma once
// The first level's hints, one at a time, each when it is useful: watch the band on the ground,
// steer the other way to reverse a trailer, hold still in the bay. A dismissed hint never comes
// back; the store remembers how many have been dismissed. The band's hint is passed over while the
// band is turned off.
#include <string_view>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace hg {

class AidContext;
class Text;

constexpr int kHintCount = 3;
std::string_view HintText(int index);

class LearningHints : public Behaviour {
  public:
    LearningHints() : Behaviour(kLateUpdate) {}

    Ref<AidContext> Context;
    ObjRef Card;
    Ref<Text> Words;
    // Shown in the parking zone: the level's parking meter.
    ObjRef ParkingMeter;

    void LateUpdate() override;
    // The "HintOk" button: the hint on show is dismissed for good.
    void Dismiss();
    // The hint on show, or -1.
    int showing() const { return showing_; }

  private:
    bool Due(int index) const;
    bool Applies(int index) const;
    int showing_ = -1;
    // When the trailer was hitched (game time), or below zero before.
    double hitchedAt_ = -1;
};

// The reversing hint waits this long after the hitch (s), until the hitch's own messages and the
// map have come and gone.
constexpr double kHintAfterHitch = 8.0;

constexpr int kHintLevel = 1;

GameObject& BuildLearningHints(Engine& engine, AidContext& context, GameObject& panel, ObjRef parkingMeter);

}  // namespace hg
