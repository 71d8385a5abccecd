// The driving sounds measured on their own samples: the beeper only while backing up, the hiss
// only once the brake is let go, the tyres with speed, and the volume settings on the mix.
#ifdef HAULAGE_DESKTOP

#include "platform/desktop/audio/drive_sounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/desktop/audio/mixer.h"

using namespace hg::desktop;

namespace {

// Samples per second, used both to create the sounds and to measure them; the two must agree or
// the measured frequencies would be off.
constexpr int kRate = 48000;

// Drawing samples moves the sound forward, so successive calls on one object hear successive
// stretches of time. Several tests call it just to let time pass.
std::vector<float> Record(DriveSounds& s, float seconds) {
    std::vector<float> out(static_cast<size_t>(seconds * kRate));
    for (float& v : out) v = s.Next();
    return out;
}

// Strength of one frequency in the samples (the Goertzel filter), per sample.
double ToneStrength(const std::vector<float>& x, double hz) {
    // The angle the tone advances per sample: 1100 Hz at 48,000 samples a second gives about 0.144
    // radians.
    const double w = 2 * M_PI * hz / kRate, c = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (float v : x) {
        double s0 = v + c * s1 - s2;
        s2 = s1, s1 = s0;
    }
    // The last two states give the tone's magnitude. Dividing by the count makes recordings of
    // different lengths comparable: a steady sine of amplitude 0.04 comes out near 0.02.
    return std::sqrt(s1 * s1 + s2 * s2 - c * s1 * s2) / static_cast<double>(x.size());
}

double Rms(const std::vector<float>& x) {
    double e = 0;
    for (float v : x) e += v * v;
    return x.empty() ? 0 : std::sqrt(e / static_cast<double>(x.size()));
}

// What a high-pass hears: the hiss lives up there, the wind and the tyres' rumble below.
double HighRms(const std::vector<float>& x) {
    // The difference between neighbouring samples nearly cancels slow waves and keeps fast ones. A
    // 100 Hz tone shrinks to about 0.013 of its strength, while one at 8000 Hz keeps all of it.
    std::vector<float> d;
    for (size_t i = 1; i < x.size(); ++i) d.push_back(x[i] - x[i - 1]);
    return Rms(d);
}

TEST(DriveSounds, TheBeeperSoundsOnlyWhileBackingUp) {
    struct Case {
        float kmh, throttle;
        bool beeps;
    };
    // Rolling backwards beeps even without throttle, and so does reverse throttle at a standstill.
    // Reverse throttle at 12 km/h forwards is braking and must stay quiet.
    for (Case c : {Case{-4, -1, true}, Case{-3, 0, true}, Case{0, -0.5f, true}, Case{0, 0, false},
                   Case{15, 1, false}, Case{12, -1, false}}) {
        DriveSounds s(kRate);
        s.SetDriving(c.kmh, c.throttle, 0, true);
        const double beep = ToneStrength(Record(s, 1.0f), 1100);
        EXPECT_EQ(beep > 0.02, c.beeps) << c.kmh << " km/h, throttle " << c.throttle << ": " << beep;
    }
    DriveSounds parked(kRate);
    parked.SetDriving(-4, -1, 0, false);
    EXPECT_LT(ToneStrength(Record(parked, 1.0f), 1100), 0.02) << "an engine that is off does not beep";
}

TEST(DriveSounds, LettingGoOfTheBrakeHissesOnce) {
    DriveSounds s(kRate);
    s.SetDriving(0, 0, 1, true);
    const double held = HighRms(Record(s, 0.3f));
    s.SetDriving(0, 0, 0, true);
    // Asked before any sample is drawn: the hiss starts with the call that lets go of the brake.
    // By the later check 0.8 seconds have been played and it must be over.
    EXPECT_TRUE(s.hissing());
    const double released = HighRms(Record(s, 0.3f));
    const double after = HighRms(Record(s, 0.5f));
    EXPECT_GT(released, held * 3);
    EXPECT_FALSE(s.hissing());
    EXPECT_LT(after, released / 3);
}

TEST(DriveSounds, TyresGrowLouderWithSpeed) {
    DriveSounds still(kRate), rolling(kRate);
    still.SetDriving(0, 0, 0, true);
    rolling.SetDriving(40, 1, 0, true);
    // Both sounds run for half a second unmeasured, so the comparison leaves out how they start.
    Record(still, 0.5f), Record(rolling, 0.5f);
    EXPECT_GT(Rms(Record(rolling, 1.0f)), Rms(Record(still, 1.0f)) * 1.5);
}

TEST(DriveSounds, ASlidingLoadCreaksUntilItStops) {
    DriveSounds s(kRate);
    s.SetDriving(0, 0, 0, true);
    const double quiet = Rms(Record(s, 0.5f));
    s.SetCargoSliding(true);
    // The short recordings after each switch are thrown away, so the load's sound has time to come
    // up or die down before it is measured.
    Record(s, 0.1f);
    const double sliding = Rms(Record(s, 0.5f));
    s.SetCargoSliding(false);
    Record(s, 0.3f);
    const double settled = Rms(Record(s, 0.5f));
    EXPECT_GT(sliding, quiet * 2);
    EXPECT_LT(settled, sliding / 2);
}

TEST(DriveSounds, EachSettingSoundsLikeItself) {
    // Measures one frequency with the engine off and the truck at rest, so the setting's own sound
    // stands out. Each call builds a new object, so every band hears the same stretch from the
    // start.
    auto band = [](Ambience a, double hz) {
        DriveSounds s(kRate);
        s.SetAmbience(a);
        s.SetDriving(0, 0, 0, false);
        return ToneStrength(Record(s, 4.0f), hz);
    };
    EXPECT_EQ(AmbienceFor("quarry"), Ambience::Quarry);
    EXPECT_EQ(AmbienceFor("moon"), Ambience::Open);
    EXPECT_EQ(AmbienceFor(""), Ambience::None);
    EXPECT_GT(band(Ambience::Quarry, 55), band(Ambience::Farm, 55) * 4) << "the quarry's crusher hums";
    double farmBirds = 0, openBirds = 0;
    // Adds up 20 bands from 2600 to 3550 Hz, so the result does not hang on one exact pitch.
    for (double hz = 2600; hz < 3600; hz += 50)
        farmBirds += band(Ambience::Farm, hz), openBirds += band(Ambience::Open, hz);
    EXPECT_GT(farmBirds, openBirds * 3) << "birds sing over the farm";
}

TEST(MixerVolumes, EffectsVolumeScalesTheEngineAndZeroSilencesIt) {
    Mixer mixer;
    mixer.SetEngine(10, 1, true);
    // One second in stereo: two floats for each frame, which is why Render is given half the
    // vector's size.
    std::vector<float> out(kRate * 2);
    auto level = [&](float effects) {
        mixer.SetVolumes(1, effects);
        mixer.Render(out.data(), out.size() / 2);  // settles the note
        mixer.Render(out.data(), out.size() / 2);
        return Rms(out);
    };
    // The three levels are measured in this order on the same mixer, and the first render in each
    // call takes up the change. Half volume need not give exactly half the strength, but zero must
    // give exact silence.
    const double full = level(1), half = level(0.5f), none = level(0);
    EXPECT_GT(full, 0.01);
    EXPECT_LT(half, full * 0.75);
    EXPECT_GT(half, full * 0.3);
    EXPECT_EQ(none, 0);
}

}  // namespace

#endif
