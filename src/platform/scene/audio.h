#pragma once
// Audio: sources on objects, one-shot clips and the engine-wide pause.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/object.h"

namespace hg {

struct AudioClip {
    std::string name;
};

class AudioSource : public Component {
  public:
    AudioSource() = default;
    explicit AudioSource(AudioClip c) : clip(std::move(c)) {}
    std::string_view TypeName() const override { return "AudioSource"; }
    // Plays the source's clip from its start.
    void Play();
    // Plays a clip once over whatever the source plays.
    void PlayOneShot(const AudioClip& c);
    AudioClip clip;
    bool loop = false;
    float volume = 1.0f;
    float pitch = 1.0f;
};

// Receives what should be heard (the desktop mixer); headless runs only report it.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual void Play(const AudioSource& source, const AudioClip& clip) = 0;
    virtual void SetPaused(bool paused) = 0;
};

// On the current engine.
struct AudioListener {
    static bool pause();
    // The engine-wide audio pause: it outlives screen changes.
    static void SetPause(bool paused);
};

// The player's volume settings, stored with the settings as whole percents under "MusicVolume" and
// "EffectsVolume"; an absent or unreadable value is full volume. The "Sound" setting stays the
// master switch above them.
inline constexpr const char* kMusicVolumeKey = "MusicVolume";
inline constexpr const char* kEffectsVolumeKey = "EffectsVolume";
int32_t StoredVolumePercent(std::string_view key);

class Engine;

// What the scripts tell the sound of driving besides the sources they play: a load sliding on its
// bed (the front end's mixer creaks while one does). Taking the cue clears it for the next frame.
// The level's setting ("farm", "quarry" ...) picks the ambience; empty outside a level.
struct AudioCues {
    // On the current engine.
    static void NoteCargoSliding();
    static bool TakeCargoSliding(Engine& engine);
    static void SetSetting(std::string setting);
    static const std::string& setting(Engine& engine);
};

// Where the engine's sound goes (null: nowhere); it must outlive the engine or be unset first.
void SetAudioBackend(Engine& engine, AudioBackend* backend);
// On the current engine (none: nothing to set).
void SetAudioBackend(AudioBackend* backend);

}  // namespace hg
