#include "platform/scene/audio.h"

#include "platform/core/engine.h"

namespace hg {

namespace {
bool gPaused = false;
AudioBackend* gBackend = nullptr;
}  // namespace

void AudioSource::Play() {
    Engine::Current().Emit("sound",
                           EventFields().Add("name", clip.name.empty() ? gameObject().name() : clip.name));
    if (gBackend) gBackend->Play(*this, clip);
}

void AudioSource::PlayOneShot(const AudioClip& c) {
    Engine::Current().Emit("sound", EventFields().Add("name", c.name));
    if (gBackend) gBackend->Play(*this, c);
}

bool AudioListener::pause() {
    return gPaused;
}

void AudioListener::SetPause(bool paused) {
    if (paused == gPaused) return;
    gPaused = paused;
    Engine::Current().Emit("audio_pause", EventFields().Add("value", paused));
    if (gBackend) gBackend->SetPaused(paused);
}

void SetAudioBackend(AudioBackend* backend) {
    gBackend = backend;
}
void ResetAudioState() {
    gPaused = false;
}

}  // namespace hg
