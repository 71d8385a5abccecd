#pragma once
// Parking sensors: while reversing, beeps that come quicker as the rig's rear (the trailer's, when
// hitched) nears a hazard zone or solid scenery, and a distance arc on screen: rings round the rear
// of a little picture of the rig that light from the outermost (green) through amber to the
// innermost (red) as the distance shrinks. Silent while the sound is off.
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace hg {

class AidContext;
class AudioSource;
class Text;

// Beyond this distance (metres) the sensors are quiet.
constexpr float kSensorRange = 3.0f;
// The time between two beeps at a distance (seconds); 0 for no beeping.
float BeepInterval(float metres);

constexpr int kSensorRings = 5;
// How many rings of the arc are lit at a distance, from the outermost in: none out of range, all
// of them touching.
int SensorRingsLit(float metres);
// The radius of ring `ring` (0 the outermost) in reference pixels.
float SensorRingRadius(int ring);

class ParkingSensors : public Behaviour {
  public:
    ParkingSensors() : Behaviour(kUpdate) {}

    Ref<AidContext> Context;
    Ref<AudioSource> Beep;
    ObjRef Arc;
    // The rings, the outermost first; each is made of short pieces.
    std::vector<ObjRef> Segments;
    Ref<Text> Reading;

    void Update() override;
    // Distance from the rig's rear to the nearest danger behind it (metres; huge when none).
    float RearDistance() const;

  private:
    void ShowArc(float metres);
    float sinceBeep_ = 1e9f;
};

GameObject& BuildParkingSensors(Engine& engine, AidContext& context, GameObject& panel, Vec2 at);

}  // namespace hg
