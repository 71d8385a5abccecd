#pragma once
// The sounds of driving that run alongside the engine note: the reversing beeper, the air brake's
// hiss as the pedal is let go, a sliding load's creak, the tyres' crunch that grows with speed, and the wind
// of the open country underneath it all.
namespace hg::desktop {

class DriveSounds {
  public:
    explicit DriveSounds(int sampleRate) : rate_(static_cast<float>(sampleRate)) {}
    // speedKmh negative while backing up; throttle -1..1; brake 0..1; running false silences all
    // but the wind.
    void SetDriving(float speedKmh, float throttle, float brake, bool running);
    // A load sliding on its bed creaks and groans until it stops.
    void SetCargoSliding(bool sliding) { creaking_ = sliding; }
    float Next();

    bool beeping() const { return reversing_; }
    bool hissing() const { return hissLeft_ > 0; }

  private:
    float Noise();
    float rate_;
    float Creak(float noise);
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
