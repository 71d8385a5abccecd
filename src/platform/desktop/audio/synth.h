#pragma once
// The game's sounds, synthesised when the app starts (nothing is loaded from disk), and the
// engine note that follows the truck.
#include <string_view>
#include <vector>

namespace hg::desktop {

enum class SoundKind { None, Click, SoftClick, Horn, Brake, Hitch, GameOver, Complete, Coin };

// Which sound a clip or source name stands for ("ButtonSound", "HornMusic", "BrakeMusic",
// "TrailerAttachSound", "GameOverSfx" ...). Names of engine loops map to None (the engine note plays
// by itself); any other name is a soft click.
SoundKind SoundForName(std::string_view name);

// Mono samples in -1..1.
std::vector<float> Synthesize(SoundKind kind, int sampleRate);

// A running engine note: its pitch follows the road speed and its loudness the throttle.
class EngineNote {
  public:
    explicit EngineNote(int sampleRate) : rate_(static_cast<float>(sampleRate)) {}
    // speed in metres per second, throttle 0..1, running false fades the note out.
    void SetTarget(float speed, float throttle, bool running);
    float Next();
    // The pitch the note is heading for, in hertz.
    float targetFrequency() const { return targetFreq_; }

  private:
    float rate_;
    float targetFreq_ = 40, freq_ = 40;
    float targetGain_ = 0, gain_ = 0;
    float phase_ = 0, lowpass_ = 0;
    unsigned noise_ = 22222;
};

}  // namespace hg::desktop
