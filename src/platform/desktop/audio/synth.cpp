/*
 * Computes the game's sounds as mono float samples from sines, noise and decay curves. For a
 * one-shot sound, SoundForName turns a name into a kind, and Synthesize hands the kind to a
 * generator that fills a buffer of fixed length. Those generators keep nothing between calls and
 * seed their noise alike, so the same kind and rate give the same samples. The engine note is the
 * opposite: SetTarget only stores goals, and Next moves its running state towards them one sample
 * at a time.
 */
#include "platform/desktop/audio/synth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace hg::desktop {

namespace {

constexpr float kTau = 6.28318530718f;

bool Has(const std::string& lower, const char* part) {
    return lower.find(part) != std::string::npos;
}

class Noise {
  public:
    float Next() {
        // The unsigned product wraps modulo 2^32, which the generator relies on; a signed type
        // would overflow.
        state_ = state_ * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly: 0 gives -1 and 16777215 gives just under 1, so the
        // range is -1 up to but not including 1.
        return static_cast<float>(state_ >> 8) / 8388608.0f - 1.0f;
    }

  private:
    unsigned state_ = 12345;
};

// The sample count is cut to a whole number: 0.045 s at 44100 Hz is 1984.5, so 1984 samples. The
// rate must not be negative.
std::vector<float> Silence(float seconds, int rate) {
    return std::vector<float>(static_cast<size_t>(seconds * static_cast<float>(rate)), 0.0f);
}

float TimeOf(size_t i, int rate) {
    return static_cast<float>(i) / static_cast<float>(rate);
}

// A band-limited square-ish wave: the first odd harmonics.
float Reedy(float phase) {
    float s = 0;
    for (int h = 1; h <= 9; h += 2) s += std::sin(phase * static_cast<float>(h)) / static_cast<float>(h);
    return s * 0.8f;
}

// Only the fraction of a turn counts, so the phase may grow freely. The wave starts at its peak: 0
// turns give 1, a quarter gives 0, a half gives -1.
float Triangle(float phase) {
    float p = phase / kTau;
    p -= std::floor(p);
    return 4 * std::fabs(p - 0.5f) - 1;
}

// Attack, hold and release in seconds around a note of `length`.
float Envelope(float t, float length, float attack, float release) {
    if (t < 0 || t > length) return 0;
    // A zero attack or release means no ramp and avoids dividing by zero. With length 0.9 and
    // release 0.12, t = 0.84 leaves 0.06 s, so the release factor is 0.5.
    float a = attack > 0 ? std::min(1.0f, t / attack) : 1.0f;
    float r = release > 0 ? std::min(1.0f, (length - t) / release) : 1.0f;
    return a * r;
}

std::vector<float> Click(int rate, float freq, float length, float amp) {
    auto out = Silence(length, rate);
    Noise n;
    for (size_t i = 0; i < out.size(); ++i) {
        float t = TimeOf(i, rate);
        // The decay is scaled by length, so a click of any length ends at about e^-6, or 0.25% of
        // its start. The weights 0.85 and 0.15 add up to 1, which keeps samples within amp.
        out[i] = amp * std::exp(-t * 6 / length) * (std::sin(kTau * freq * t) * 0.85f + n.Next() * 0.15f);
    }
    return out;
}

std::vector<float> Horn(int rate) {
    auto out = Silence(0.9f, rate);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = TimeOf(i, rate);
        // Both tones share this wobble, so the interval between them stays constant.
        float vib = 1 + 0.004f * std::sin(kTau * 5.5f * t);
        float s = Reedy(kTau * 311 * vib * t) + Reedy(kTau * 392 * vib * t) * 0.8f;
        out[i] = 0.16f * s * Envelope(t, 0.9f, 0.03f, 0.12f);
    }
    return out;
}

// The air brake: a hiss that rises at once and dies away.
std::vector<float> Brake(int rate) {
    auto out = Silence(0.9f, rate);
    Noise n;
    float low = 0, band = 0;
    // A state-variable filter centred on 2800 Hz; f depends on the rate so that the centre stays
    // put, about 0.396 at 44100 Hz. A smaller q damps less and rings more.
    const float f = 2 * std::sin(3.14159f * 2800 / static_cast<float>(rate)), q = 0.35f;
    for (size_t i = 0; i < out.size(); ++i) {
        float t = TimeOf(i, rate);
        float in = n.Next();
        // The order matters: low uses the previous band, high uses the new low, and band is
        // updated last.
        low += f * band;
        float high = in - low - q * band;
        band += f * high;
        out[i] = 0.55f * band * Envelope(t, 0.9f, 0.015f, 0.6f);
    }
    return out;
}

// The coupling closing: a low thump and a short metallic ring.
std::vector<float> Hitch(int rate) {
    auto out = Silence(0.45f, rate);
    Noise n;
    for (size_t i = 0; i < out.size(); ++i) {
        float t = TimeOf(i, rate);
        // The phase falls quadratically behind a steady tone, so the pitch heard is 95 - 80t: from
        // 95 Hz down to 59 Hz at 0.45 s.
        float thump = std::sin(kTau * (95 - 40 * t) * t) * std::exp(-t * 14);
        float ring =
            (std::sin(kTau * 523 * t) + 0.6f * std::sin(kTau * 1231 * t) + 0.4f * std::sin(kTau * 1873 * t)) *
            std::exp(-t * 11);
        float knock = n.Next() * std::exp(-t * 60);
        out[i] = 0.45f * thump + 0.12f * ring + 0.25f * knock;
    }
    return out;
}

// Notes one after another: (frequency, start, length).
struct Note {
    float freq, start, length;
};
std::vector<float> Melody(int rate, const std::vector<Note>& notes, float total, bool bell) {
    auto out = Silence(total, rate);
    for (const Note& note : notes)
        for (size_t i = 0; i < out.size(); ++i) {
            float t = TimeOf(i, rate) - note.start;
            if (t < 0 || t > note.length) continue;
            float ph = kTau * note.freq * t;
            float s = bell ? (std::sin(ph) + 0.3f * std::sin(ph * 2.01f)) * std::exp(-t * 5)
                           : Triangle(ph) * Envelope(t, note.length, 0.01f, 0.08f);
            // Notes are added, not written, because they may overlap: in the Complete tune all
            // four sound between 0.36 and 0.5 s. Whatever runs past the total is cut off.
            out[i] += 0.22f * s;
        }
    return out;
}

}  // namespace

SoundKind SoundForName(std::string_view name) {
    std::string lower(name);
    // The unsigned char parameter matters: tolower is undefined for negative values, which plain
    // char can hold for non-ASCII bytes.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The first match wins, so the order of these tests is part of the result: "RewardButton" is a
    // Coin, not a Click.
    if (Has(lower, "engine") || Has(lower, "motor")) return SoundKind::None;
    if (Has(lower, "horn")) return SoundKind::Horn;
    if (Has(lower, "brake")) return SoundKind::Brake;
    if (Has(lower, "attach") || Has(lower, "hitch")) return SoundKind::Hitch;
    if (Has(lower, "gameover") || Has(lower, "fail") || Has(lower, "lose")) return SoundKind::GameOver;
    if (Has(lower, "complete") || Has(lower, "win")) return SoundKind::Complete;
    if (Has(lower, "coin") || Has(lower, "reward") || Has(lower, "buy")) return SoundKind::Coin;
    if (Has(lower, "button") || Has(lower, "click")) return SoundKind::Click;
    return SoundKind::SoftClick;
}

std::vector<float> Synthesize(SoundKind kind, int rate) {
    switch (kind) {
        case SoundKind::None:
            return {};
        case SoundKind::Click:
            return Click(rate, 1700, 0.045f, 0.35f);
        case SoundKind::SoftClick:
            return Click(rate, 900, 0.06f, 0.2f);
        case SoundKind::Horn:
            return Horn(rate);
        case SoundKind::Brake:
            return Brake(rate);
        case SoundKind::Hitch:
            return Hitch(rate);
        case SoundKind::GameOver:
            return Melody(rate, {{392, 0, 0.3f}, {330, 0.32f, 0.3f}, {262, 0.64f, 0.3f}, {196, 0.96f, 0.6f}},
                          1.6f, false);
        case SoundKind::Complete:
            return Melody(rate, {{523, 0, 0.5f}, {659, 0.12f, 0.5f}, {784, 0.24f, 0.5f}, {1047, 0.36f, 0.9f}},
                          1.3f, true);
        case SoundKind::Coin:
            return Melody(rate, {{988, 0, 0.12f}, {1319, 0.08f, 0.5f}}, 0.6f, true);
    }
    return {};
}

void EngineNote::SetTarget(float speed, float throttle, bool running) {
    speed = std::isfinite(speed) ? std::fabs(speed) : 0;
    throttle = std::isfinite(throttle) ? std::clamp(std::fabs(throttle), 0.f, 1.f) : 0;
    // Four gears: the note climbs through each and drops at the change.
    const float gearSpan = 7.5f;
    // The cap just below 30 keeps top speed at the end of the fourth gear; at exactly 30 the
    // remainder would fall back to 0.
    float inGear = std::fmod(std::min(speed, 4 * gearSpan - 0.01f), gearSpan) / gearSpan;
    float gear = std::floor(std::min(speed, 4 * gearSpan - 0.01f) / gearSpan);
    // At 10 m/s without throttle: gear 1, a third of the way through, so 38 + 4 + 14 = 56 Hz.
    targetFreq_ = 38 + 4 * gear + 42 * inGear + 10 * throttle;
    targetGain_ = running ? 0.07f + 0.09f * throttle : 0;
}

// Call it once per output sample, since each call advances the glide and the phase by 1 / rate_
// seconds.
float EngineNote::Next() {
    // Glide towards the targets over a few tens of milliseconds.
    freq_ += (targetFreq_ - freq_) * (30 / rate_);
    // Dividing by the rate keeps the glide equally long at any rate: its time constant is 1/20 s
    // here and 1/30 s for the pitch.
    gain_ += (targetGain_ - gain_) * (20 / rate_);
    phase_ += kTau * freq_ / rate_;
    if (phase_ > kTau) phase_ -= kTau;
    noise_ = noise_ * 1664525u + 1013904223u;
    float rumble = static_cast<float>(noise_ >> 8) / 8388608.0f - 1.0f;
    // A pulse per firing plus its harmonics, softened by a low-pass.
    float firing = std::pow(std::max(0.f, std::sin(phase_)), 6.f) * 1.6f - 0.3f;
    float body = std::sin(phase_ * 0.5f) * 0.5f + std::sin(phase_ * 2) * 0.25f;
    float raw = firing + body + rumble * 0.25f * (0.5f + 0.5f * std::sin(phase_));
    lowpass_ += (raw - lowpass_) * 0.18f;
    return lowpass_ * gain_;
}

}  // namespace hg::desktop
