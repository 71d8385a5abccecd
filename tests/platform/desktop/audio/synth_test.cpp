// The synthesised sounds and the names that pick them.
#ifdef HAULAGE_DESKTOP

#include "platform/desktop/audio/synth.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace hg::desktop;

namespace {

// The engine clip maps to no sound at all, while unknown and empty names still give a soft click,
// so a new button is heard without being listed here.
TEST(Synth, ScreenSoundNamesPickTheirSounds) {
    struct Case {
        const char* name;
        SoundKind kind;
    };
    for (Case c : {Case{"ButtonSound", SoundKind::Click}, Case{"HornMusic", SoundKind::Horn},
                   Case{"BrakeMusic", SoundKind::Brake}, Case{"TrailerAttachSound", SoundKind::Hitch},
                   Case{"GameOverSfx", SoundKind::GameOver}, Case{"LevelComplete", SoundKind::Complete},
                   Case{"EngineSound", SoundKind::None}, Case{"Whatever", SoundKind::SoftClick},
                   Case{"", SoundKind::SoftClick}})
        EXPECT_EQ(SoundForName(c.name), c.kind) << c.name;
}

TEST(Synth, EverySoundIsAudibleAndInRange) {
    for (SoundKind k : {SoundKind::Click, SoundKind::SoftClick, SoundKind::Horn, SoundKind::Brake,
                        SoundKind::Hitch, SoundKind::GameOver, SoundKind::Complete, SoundKind::Coin}) {
        std::vector<float> s = Synthesize(k, 48000);
        // At 48,000 samples a second this asks for more than about 21 milliseconds. It also guards
        // the division by the size and the call to back() below.
        ASSERT_GT(s.size(), 1000u) << static_cast<int>(k);
        double energy = 0;
        for (float v : s) {
            ASSERT_TRUE(std::isfinite(v));
            ASSERT_LE(std::fabs(v), 1.0f);
            energy += v * v;
        }
        EXPECT_GT(std::sqrt(energy / s.size()), 0.01) << "sound " << static_cast<int>(k) << " is silent";
        // A sound that stops far from zero makes a jump in the output, which is heard as a click.
        EXPECT_LT(std::fabs(s.back()), 0.05f) << "sound " << static_cast<int>(k) << " ends with a click";
    }
    EXPECT_TRUE(Synthesize(SoundKind::None, 48000).empty());
}

TEST(Synth, EngineNoteClimbsWithSpeedAndFallsSilentWhenStopped) {
    EngineNote note(48000);
    note.SetTarget(0, 0, true);
    float idle = note.targetFrequency();
    note.SetTarget(5, 0, true);
    EXPECT_GT(note.targetFrequency(), idle);
    note.SetTarget(5, 1, true);
    EXPECT_GT(note.targetFrequency(), 0);
    double loud = 0;
    // Takes the loudest sample of one second, so a note that swells slowly still counts.
    for (int i = 0; i < 48000; ++i) loud = std::max(loud, static_cast<double>(std::fabs(note.Next())));
    EXPECT_GT(loud, 0.02);
    note.SetTarget(5, 1, false);
    // Lets one second pass for the note to fade, then the next tenth of a second must stay almost
    // silent.
    for (int i = 0; i < 48000; ++i) note.Next();
    double quiet = 0;
    for (int i = 0; i < 4800; ++i) quiet = std::max(quiet, static_cast<double>(std::fabs(note.Next())));
    EXPECT_LT(quiet, 0.005);
    // Not-a-number spreads through any sum it enters, so one bad speed kept in the note's running
    // state could spoil the samples after it.
    note.SetTarget(std::nanf(""), std::nanf(""), true);
    EXPECT_TRUE(std::isfinite(note.Next())) << "bad speeds do not poison the note";
}

}  // namespace

#endif
