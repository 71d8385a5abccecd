/*
 * Reports sounds and pause changes as engine events, then passes them to the backend if one is
 * set, so the events are emitted without a backend too. The pause flag, backend pointer, sliding
 * cue and setting share one slot per engine. Sources reach it through their object's engine, the
 * listener through the current one.
 */
#include "platform/scene/audio.h"

#include "platform/core/engine.h"

namespace hg {

namespace {

// The audio of one engine: the pause the menus set, where the sound goes, and the cues of driving.
struct AudioState {
    bool paused = false;
    AudioBackend* backend = nullptr;
    bool cargoSliding = false;
    std::string setting;
};

AudioState& StateOf(Engine& engine) {
    return engine.Slot<AudioState>();
}

}  // namespace

int32_t StoredVolumePercent(std::string_view key) {
    if (!Prefs::HasKey(key)) return 100;
    const int32_t v = Prefs::GetInt(key);
    // Stored values outside the range are clamped: 130 reads as 100 and -5 as 0.
    return v < 0 ? 0 : (v > 100 ? 100 : v);
}

void AudioSource::Play() {
    Engine& engine = gameObject().engine();
    // An unnamed clip is reported under its object's name, while the backend still receives the
    // clip unchanged.
    engine.Emit("sound", EventFields().Add("name", clip.name.empty() ? gameObject().name() : clip.name));
    if (AudioBackend* backend = StateOf(engine).backend) backend->Play(*this, clip);
}

void AudioSource::PlayOneShot(const AudioClip& c) {
    Engine& engine = gameObject().engine();
    engine.Emit("sound", EventFields().Add("name", c.name));
    if (AudioBackend* backend = StateOf(engine).backend) backend->Play(*this, c);
}

bool AudioListener::pause() {
    return StateOf(Engine::Current()).paused;
}

void AudioListener::SetPause(bool paused) {
    Engine& engine = Engine::Current();
    AudioState& state = StateOf(engine);
    // Setting the state it already has emits no event and does not reach the backend.
    if (paused == state.paused) return;
    state.paused = paused;
    engine.Emit("audio_pause", EventFields().Add("value", paused));
    if (state.backend) state.backend->SetPaused(paused);
}

void SetAudioBackend(Engine& engine, AudioBackend* backend) {
    StateOf(engine).backend = backend;
}

void SetAudioBackend(AudioBackend* backend) {
    if (Engine::HasCurrent()) SetAudioBackend(Engine::Current(), backend);
}

void AudioCues::SetSetting(std::string setting) {
    StateOf(Engine::Current()).setting = std::move(setting);
}

const std::string& AudioCues::setting(Engine& engine) {
    // The reference is to the slot's own string, so a later SetSetting on this engine changes what
    // its holder reads.
    return StateOf(engine).setting;
}

void AudioCues::NoteCargoSliding() {
    StateOf(Engine::Current()).cargoSliding = true;
}

bool AudioCues::TakeCargoSliding(Engine& engine) {
    AudioState& state = StateOf(engine);
    // Read before clearing; several notes between two takes count as one.
    const bool was = state.cargoSliding;
    state.cargoSliding = false;
    return was;
}

}  // namespace hg
