#pragma once
// The desktop's sound: an SDL audio device mixing the synthesised sounds that the game's sources
// play, and the engine note of the player's truck. It is the engine's audio backend; the global
// audio pause silences everything at once.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/audio.h"

namespace hg::desktop {

class Mixer : public AudioBackend {
  public:
    Mixer();
    ~Mixer() override;
    // Opens the named output device (empty: the default); false with a message when there is none.
    // Without a device the mixer stays silent and everything else works. May run on a thread of its
    // own while nothing else uses the mixer.
    bool Open(const std::string& device, std::string& error);
    bool open() const;

    void Play(const AudioSource& source, const AudioClip& clip) override;
    void SetPaused(bool paused) override;
    // Silences everything without touching the game's audio pause (the window is in the background).
    void SetMuted(bool muted);
    // The truck's engine: road speed (m/s) and throttle; running false lets it fall silent.
    void SetEngine(float speed, float throttle, bool running);
    // The rest of the driving: reversing beeper, brake hiss, tyres (speed in km/h, negative backing).
    void SetDriving(float speedKmh, float throttle, float brake, bool running);
    // A load slides on the trailer's bed (it creaks while this is true).
    void SetCargoSliding(bool sliding);
    // The country around the level, by its setting's name ("farm", "quarry" ...).
    void SetSurroundings(const std::string& setting);
    // The player's volume settings, 0..1: music (the jingles) and effects (everything else).
    void SetVolumes(float music, float effects);
    // Mixes `frames` stereo frames into `out` as the device would (for tests and recordings).
    void Render(float* out, size_t frames);
    // Sounds now playing (for tests).
    int voices() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The names of the sound output devices, as --audio-device takes them; false with a message when the
// sound system cannot start.
bool ListOutputDevices(std::vector<std::string>& names, std::string& error);

}  // namespace hg::desktop
