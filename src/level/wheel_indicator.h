#pragma once
// A small picture of the truck seen from above on the driving panel, whose front wheels turn as
// far as the truck's do, with the angle in words ("STRAIGHT", "LEFT 12", "RIGHT 30").
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace hg {

class Text;

class WheelIndicator : public Behaviour {
  public:
    WheelIndicator() : Behaviour(kLateUpdate) {}

    ObjRef LeftWheel;
    ObjRef RightWheel;
    Ref<Text> Angle;

    void LateUpdate() override;
};

// The words under the picture for a wheel angle in degrees (positive: right).
std::string WheelAngleWords(float degrees);

// Builds the indicator on `panel`, centred at `at` (reference pixels).
GameObject& BuildWheelIndicator(Engine& engine, GameObject& panel, Vec2 at);

}  // namespace hg
