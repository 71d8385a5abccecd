#pragma once
// A locked level looks locked, and a tap on it says which level opens it; the settings say when the
// device has no tilt sensor to steer with.
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/scene/ui.h"

namespace hg {

// A short message under the level buttons that goes away by itself.
class LockedHint : public Behaviour {
  public:
    LockedHint() : Behaviour(kUpdate) {}
    Ref<Text> Label;
    float Seconds = 3.0f;
    void Show(const std::string& text);
    void Update() override;

  private:
    double hideAt_ = -1;
};

// On a level button: greyed, its picture and its setting's band too, while its lock picture shows; a
// tap then tells the hint what opens it.
class LevelLockLook : public Behaviour {
  public:
    LevelLockLook() : Behaviour(kUpdate) {}
    int Level = 2;
    Ref<Image> Lock;
    Ref<RectBox> Look;
    Ref<Text> Caption;
    Ref<RectBox> Band;
    Ref<LockedHint> Hint;
    Color Open{0.20f, 0.42f, 0.78f, 1};
    Color Locked{0.30f, 0.32f, 0.37f, 1};
    bool locked() const;
    void Start() override { Update(); }
    void Update() override;
    // Bound to the button after the level choice: says what opens a locked level.
    void Tapped();
};

// The settings' note beside the tilt choice, shown when there is no tilt sensor.
class TiltNote : public Behaviour {
  public:
    TiltNote() : Behaviour(kUpdate) {}
    Ref<Text> Label;
    void Start() override { Update(); }
    void Update() override;
};

}  // namespace hg
