/*
 * Mixes synthesised sounds, the engine note and the driving sounds into one stereo stream for an
 * SDL audio device. SDL pulls the samples through a callback on its own thread, while the game's
 * calls change the same state from outside, so those calls hold the device lock. Open fills the
 * bank of sounds before it starts the callback. Play then adds voices that point into that bank,
 * and Mix advances them and removes the finished ones.
 */
#include "platform/desktop/audio/mixer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "platform/desktop/audio/drive_sounds.h"
#include "platform/desktop/audio/synth.h"

namespace hg::desktop {

namespace {
// Shared by the device request, the synthesised bank and both generators; if they differed, sounds
// would play at the wrong pitch.
constexpr int kRate = 48000;
constexpr size_t kMaxVoices = 24;

// The jingles count as music for the volume settings; everything else is an effect.
bool IsMusic(SoundKind k) {
    return k == SoundKind::Complete || k == SoundKind::GameOver;
}

float Level(float v) {
    // Clamping alone would let nan through into every mixed sample, so anything not finite counts
    // as full volume; 1.5 becomes 1.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
}
}  // namespace

struct Mixer::Impl {
    // One sound being played. `samples` points into the bank, whose map entries stay in place, so
    // the bank must outlive its voices.
    struct Voice {
        const std::vector<float>* samples;
        // Counted in samples, with a fraction whenever the pitch is not a whole number.
        double position = 0;
        float volume = 1, pitch = 1;
        bool loop = false;
        bool music = false;
        const AudioSource* source = nullptr;  // identity only; a source's Play restarts its own voice
    };

    SDL_AudioDeviceID device = 0;
    std::map<SoundKind, std::vector<float>> bank;
    std::vector<Voice> voices;
    EngineNote engine{kRate};
    DriveSounds drive{kRate};
    float musicVolume = 1, effectsVolume = 1;
    bool paused = false;
    // Silent while the window is in the background; the game's own audio pause is kept apart.
    bool muted = false;
    bool silent() const { return paused || muted; }

    // SDL takes a plain function, so the Impl travels as `user`. A block of 8192 bytes is 2048
    // floats, or 1024 stereo frames.
    static void Callback(void* user, Uint8* stream, int bytes) {
        static_cast<Impl*>(user)->Mix(reinterpret_cast<float*>(stream),
                                      static_cast<size_t>(bytes) / sizeof(float) / 2);
    }

    void Mix(float* out, size_t frames) {
        // Nothing advances while silent, so voices go on from where they stopped. The buffer must
        // still be filled, as SDL would play whatever it holds.
        if (silent()) {
            std::fill(out, out + frames * 2, 0.0f);
            return;
        }
        for (size_t i = 0; i < frames; ++i) {
            // Each Next() moves its generator on by one sample, so it is called exactly once per
            // frame, not once per channel.
            float effects = engine.Next() + drive.Next(), music = 0;
            for (Voice& v : voices) (v.music ? music : effects) += Sample(v);
            float s = effects * effectsVolume + music * musicVolume;
            // A soft limit keeps overlapping sounds from clipping harshly.
            s = std::tanh(s * 0.9f);
            out[2 * i] = out[2 * i + 1] = s;
        }
        // Finished voices stay until the end of the block, adding zeros, so the loop above never
        // changes the vector it walks.
        voices.erase(std::remove_if(
                         voices.begin(), voices.end(),
                         [](const Voice& v) { return v.position >= static_cast<double>(v.samples->size()); }),
                     voices.end());
    }

    static float Sample(Voice& v) {
        const auto& data = *v.samples;
        // Also covers an empty sound, before data[k] could be read.
        if (v.position >= static_cast<double>(data.size())) return 0;
        size_t k = static_cast<size_t>(v.position);
        float t = static_cast<float>(v.position - static_cast<double>(k));
        // Blends neighbours: position 10.25 takes three quarters of sample 10 and one quarter of
        // sample 11. The last sample blends towards silence.
        float a = data[k], b = k + 1 < data.size() ? data[k + 1] : 0.0f;
        v.position += v.pitch;
        // Wrapping here keeps a looping voice below the end, which is what saves it from removal
        // in Mix.
        if (v.loop && v.position >= static_cast<double>(data.size())) v.position = 0;
        return (a + (b - a) * t) * v.volume;
    }

    void Lock() const {
        // While the lock is held SDL does not run the callback. With no device there is no
        // callback to hold off.
        if (device) SDL_LockAudioDevice(device);
    }
    void Unlock() const {
        if (device) SDL_UnlockAudioDevice(device);
    }
};

Mixer::Mixer() : impl_(std::make_unique<Impl>()) {}

Mixer::~Mixer() {
    // Closing comes first because it ends the callback, which still uses the Impl until then.
    if (impl_->device) SDL_CloseAudioDevice(impl_->device);
    if (impl_->device) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The sounds are made once the device is open: a start without one never makes them, and a
// window that opens its sound on a thread of its own shows its first picture without waiting.
bool Mixer::Open(const std::string& device, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no sound: ") + SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &Impl::Callback;
    want.userdata = impl_.get();
    // The final 0 allows no changes to the format, so SDL converts for the hardware and the
    // callback can count on 48000 Hz stereo floats. The device starts paused.
    impl_->device = SDL_OpenAudioDevice(device.empty() ? nullptr : device.c_str(), 0, &want, &have, 0);
    if (!impl_->device) {
        // The error text is fetched before the subsystem is shut down, which could alter it.
        error = std::string("no sound device") + (device.empty() ? "" : " \"" + device + "\"") + ": " +
                SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // The callback runs once the device is unpaused, below: nothing reads the sounds before.
    if (impl_->bank.empty())
        for (SoundKind k : {SoundKind::Click, SoundKind::SoftClick, SoundKind::Horn, SoundKind::Brake,
                            SoundKind::Hitch, SoundKind::GameOver, SoundKind::Complete, SoundKind::Coin})
            impl_->bank[k] = Synthesize(k, kRate);
    // From here on the callback may run at any moment, so changes to shared state need the lock.
    SDL_PauseAudioDevice(impl_->device, 0);
    return true;
}

bool Mixer::open() const {
    return impl_->device != 0;
}

void Mixer::Play(const AudioSource& source, const AudioClip& clip) {
    // A nameless clip is known by the name of the object that plays it.
    std::string name = clip.name.empty() ? source.gameObject().name() : clip.name;
    SoundKind kind = SoundForName(name);
    auto it = impl_->bank.find(kind);
    // Before a successful Open the bank is empty, so every Play ends here.
    if (it == impl_->bank.end()) return;
    impl_->Lock();
    // Sounds started while the audio is paused are not heard later.
    if (!impl_->silent()) {
        auto& voices = impl_->voices;
        // Playing the source's own clip restarts it; a one-shot plays over it.
        const bool restart = &clip == &source.clip;
        if (restart)
            voices.erase(std::remove_if(voices.begin(), voices.end(),
                                        [&](const Impl::Voice& v) { return v.source == &source; }),
                         voices.end());
        // New voices go to the back and removal keeps their order, so the front one is the oldest.
        // It gives way even if it loops.
        if (voices.size() >= kMaxVoices) voices.erase(voices.begin());
        // A zero pitch would never finish and a negative one would step before the first sample,
        // so 0.05 and below play at normal speed.
        float pitch = std::isfinite(source.pitch) && source.pitch > 0.05f ? source.pitch : 1.0f;
        float volume = std::isfinite(source.volume) ? std::clamp(source.volume, 0.0f, 1.0f) : 1.0f;
        // A one-shot never loops and carries no source, so a later restart by the same source
        // leaves it playing.
        voices.push_back({&it->second, 0, volume, pitch, restart && source.loop, IsMusic(kind),
                          restart ? &source : nullptr});
    }
    impl_->Unlock();
}

void Mixer::SetPaused(bool paused) {
    impl_->Lock();
    // Voices already playing are kept and resume when this is cleared, unless the mixer is also
    // muted.
    impl_->paused = paused;
    impl_->Unlock();
}

void Mixer::SetMuted(bool muted) {
    impl_->Lock();
    impl_->muted = muted;
    impl_->Unlock();
}

void Mixer::SetEngine(float speed, float throttle, bool running) {
    impl_->Lock();
    impl_->engine.SetTarget(speed, throttle, running);
    impl_->Unlock();
}

void Mixer::SetDriving(float speedKmh, float throttle, float brake, bool running) {
    impl_->Lock();
    impl_->drive.SetDriving(speedKmh, throttle, brake, running);
    impl_->Unlock();
}

void Mixer::SetCargoSliding(bool sliding) {
    impl_->Lock();
    impl_->drive.SetCargoSliding(sliding);
    impl_->Unlock();
}

void Mixer::SetSurroundings(const std::string& setting) {
    // The name is looked up before locking, so the audio thread is held off only for the
    // assignment.
    const Ambience a = AmbienceFor(setting);
    impl_->Lock();
    impl_->drive.SetAmbience(a);
    impl_->Unlock();
}

void Mixer::SetVolumes(float music, float effects) {
    impl_->Lock();
    // Applied at mixing time, so sounds already playing change as well; the engine note and
    // driving sounds follow the effects level.
    impl_->musicVolume = Level(music);
    impl_->effectsVolume = Level(effects);
    impl_->Unlock();
}

void Mixer::Render(float* out, size_t frames) {
    // Advances the same voices and generators as the device does. `out` needs room for two floats
    // per frame.
    impl_->Mix(out, frames);
}

int Mixer::voices() const {
    impl_->Lock();
    // A voice that ended inside a block is gone by the time that block is finished, so it is not
    // counted.
    int n = static_cast<int>(impl_->voices.size());
    impl_->Unlock();
    return n;
}

bool ListOutputDevices(std::vector<std::string>& names, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no sound: ") + SDL_GetError();
        return false;
    }
    // SDL may return -1 when it cannot list the devices; the loop then does nothing and the call
    // succeeds without adding names.
    const int count = SDL_GetNumAudioDevices(0);
    for (int i = 0; i < count; ++i)
        if (const char* name = SDL_GetAudioDeviceName(i, 0)) names.emplace_back(name);
    // The names have been copied into strings by now, so they outlive the subsystem. Existing
    // entries of `names` are kept.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return true;
}

}  // namespace hg::desktop
