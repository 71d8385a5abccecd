#pragma once
// The sounds of driving that run alongside the engine note: the reversing beeper, the air brake's
// hiss as the pedal is let go, a sliding load's creak, the tyres' crunch that grows with speed, and the wind
// of the open country underneath it all.
#include <string_view>

namespace hg::desktop {

// The country around a level: wind alone on open land, birdsong over a farm's fields, a stronger
// wind in a forest's trees, machinery far off in a quarry, waves and gulls by a harbour.
enum class Ambience { None, Open, Farm, Forest, Quarry, Harbour };

// The ambience of a level's setting ("farm", "forest", "quarry", "harbour"); none outside a level
// (an empty setting), open land for any other name.
Ambience AmbienceFor(std::string_view setting);

class DriveSounds {
  public:
    explicit DriveSounds(int sampleRate) : rate_(static_cast<float>(sampleRate)) {}
    // speedKmh negative while backing up; throttle -1..1; brake 0..1; running false silences all
    // but the wind.
    void SetDriving(float speedKmh, float throttle, float brake, bool running);
    // A load sliding on its bed creaks and groans until it stops.
    void SetCargoSliding(bool sliding) { creaking_ = sliding; }
    void SetAmbience(Ambience a) { ambience_ = a; }
    float Next();

    bool beeping() const { return reversing_; }
    bool hissing() const { return hissLeft_ > 0; }

  private:
    float Noise();
    float rate_;
    float Creak(float noise);
    float Surroundings(float noise);
    Ambience ambience_ = Ambience::None;
    float callClock_ = 0, callPhase_ = 0, humPhase_ = 0;
    bool reversing_ = false;
    bool creaking_ = false;
    float creakGain_ = 0, creakPhase_ = 0, creakWobble_ = 0;
    bool braking_ = false;
    float tyreTarget_ = 0, tyre_ = 0;
    float hissLeft_ = 0;
    float beepClock_ = 0, beepPhase_ = 0;
    float tyreLow_ = 0, windLow_ = 0, windBand_ = 0, windSwell_ = 0, hissHigh_ = 0, hissLast_ = 0;
    unsigned noise_ = 987654321u;
};

}  // namespace hg::desktop
