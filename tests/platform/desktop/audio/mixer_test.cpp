// The desktop mixer as the engine's audio backend, on SDL's silent dummy device.
#ifdef HAULAGE_DESKTOP

#include "platform/desktop/audio/mixer.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/engine.h"
#include "platform/scene/audio.h"

using namespace hg;
using namespace hg::desktop;

namespace {

// Connects a mixer to the engine's audio for the length of one test. The backend is a plain
// pointer to a member of this fixture, so TearDown has to clear it before the mixer is destroyed.
class MixerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Must come before Open, since SDL reads the variable when it starts its audio. Without a
        // usable device the tests are skipped, not failed.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string error;
        if (!mixer.Open("", error)) GTEST_SKIP() << error;
        SetAudioBackend(&mixer);
    }
    void TearDown() override {
        SetAudioBackend(nullptr);
        unsetenv("SDL_AUDIODRIVER");
    }
    Engine engine;
    Mixer mixer;
};

TEST_F(MixerTest, SourcesPlayAndRestartTheirOwnSound) {
    GameObject& o = engine.CreateObject("HornMusic");
    AudioSource& horn = o.AddComponent<AudioSource>(AudioClip{"HornMusic"});
    horn.Play();
    horn.Play();
    EXPECT_EQ(mixer.voices(), 1) << "playing a source again starts it from the beginning";
    horn.PlayOneShot(AudioClip{"ButtonSound"});
    EXPECT_EQ(mixer.voices(), 2) << "a one-shot plays over it";
}

TEST_F(MixerTest, GlobalPauseSilencesAndDropsNewSounds) {
    GameObject& o = engine.CreateObject("PlayUI");
    AudioSource& s = o.AddComponent<AudioSource>();
    s.PlayOneShot(AudioClip{"ButtonSound"});
    AudioListener::SetPause(true);
    s.PlayOneShot(AudioClip{"ButtonSound"});
    // The one voice is the click from before the pause: it is kept, and the click during the pause
    // is not added.
    EXPECT_EQ(mixer.voices(), 1);
    // The pause is static and would otherwise carry over into later tests.
    AudioListener::SetPause(false);
}

TEST_F(MixerTest, MutingInTheBackgroundIsApartFromTheGamesAudioPause) {
    GameObject& o = engine.CreateObject("MainUI");
    AudioSource& s = o.AddComponent<AudioSource>();
    mixer.SetMuted(true);
    s.PlayOneShot(AudioClip{"ButtonSound"});
    EXPECT_EQ(mixer.voices(), 0);
    EXPECT_FALSE(AudioListener::pause()) << "the player's sound setting is untouched";
    mixer.SetMuted(false);
    s.PlayOneShot(AudioClip{"ButtonSound"});
    // One voice and not two: the sound asked for while muted was dropped, not put off until later.
    EXPECT_EQ(mixer.voices(), 1);
}

TEST_F(MixerTest, EngineLoopsAreLeftToTheEngineNote) {
    GameObject& o = engine.CreateObject("Truck");
    o.AddComponent<AudioSource>(AudioClip{"EngineSound"}).Play();
    // The looping clip takes up no voice even though Play was called; SetEngine drives that sound
    // instead.
    EXPECT_EQ(mixer.voices(), 0);
    mixer.SetEngine(10, 1, true);
}

}  // namespace

#endif
