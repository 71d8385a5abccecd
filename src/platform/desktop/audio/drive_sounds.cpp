#include "platform/desktop/audio/drive_sounds.h"

#include <algorithm>
#include <cmath>

namespace hg::desktop {

namespace {
constexpr float kTau = 6.2831853f;
constexpr float kBeepHz = 1100;
// Half a second on, half off, as a site vehicle's beeper.
constexpr float kBeepPeriod = 1.0f;
constexpr float kHissSeconds = 0.45f;
constexpr float kBackingKmh = 0.5f;
float Finite(float v) {
    return std::isfinite(v) ? v : 0.0f;
}
}  // namespace

Ambience AmbienceFor(std::string_view setting) {
    if (setting == "farm") return Ambience::Farm;
    if (setting == "forest") return Ambience::Forest;
    if (setting == "quarry") return Ambience::Quarry;
    if (setting == "harbour") return Ambience::Harbour;
    return setting.empty() ? Ambience::None : Ambience::Open;
}

void DriveSounds::SetDriving(float speedKmh, float throttle, float brake, bool running) {
    speedKmh = Finite(speedKmh);
    throttle = Finite(throttle);
    const bool wasReversing = reversing_;
    reversing_ = running && (speedKmh < -kBackingKmh || (throttle < -0.05f && speedKmh < kBackingKmh));
    if (reversing_ && !wasReversing) beepClock_ = 0;
    const bool braking = running && Finite(brake) > 0.05f;
    // The hiss is the air let out of the brake chambers as the pedal comes up.
    if (braking_ && !braking) hissLeft_ = kHissSeconds;
    braking_ = braking;
    tyreTarget_ = running ? std::clamp(std::fabs(speedKmh) / 40.0f, 0.0f, 1.0f) : 0;
}

float DriveSounds::Noise() {
    noise_ = noise_ * 1664525u + 1013904223u;
    return static_cast<float>(noise_ >> 8) / 8388608.0f - 1.0f;
}

float DriveSounds::Creak(float noise) {
    const float dt = 1.0f / rate_;
    creakGain_ += ((creaking_ ? 1.0f : 0.0f) - creakGain_) * (30 * dt);
    if (creakGain_ < 0.001f) return 0;
    // A sawtooth near 190 Hz that wavers in pitch and stutters, as wood rubbing on steel.
    creakWobble_ = std::fmod(creakWobble_ + kTau * 3.1f * dt, kTau);
    const float hz = 190 + 40 * std::sin(creakWobble_) + 25 * noise;
    creakPhase_ = std::fmod(creakPhase_ + hz * dt, 1.0f);
    const float stutter = 0.55f + 0.45f * std::sin(creakWobble_ * 7);
    return (creakPhase_ * 2 - 1) * 0.1f * stutter * creakGain_;
}

float DriveSounds::Next() {
    const float dt = 1.0f / rate_;
    float out = 0;
    if (reversing_) {
        beepClock_ = std::fmod(beepClock_ + dt, kBeepPeriod);
        beepPhase_ = std::fmod(beepPhase_ + kTau * kBeepHz * dt, kTau);
        if (beepClock_ < kBeepPeriod * 0.5f) out += std::sin(beepPhase_) * 0.12f;
    }
    const float n = Noise();
    if (hissLeft_ > 0) {
        hissLeft_ -= dt;
        // White noise through a high-pass, fading out.
        hissHigh_ = 0.7f * (hissHigh_ + n - hissLast_);
        out += hissHigh_ * 0.16f * (hissLeft_ / kHissSeconds);
    }
    hissLast_ = n;
    out += Creak(n);
    tyre_ += (tyreTarget_ - tyre_) * (8 * dt);
    // Gravel under the tyres: crackle that thickens with speed.
    tyreLow_ += (n - tyreLow_) * 0.25f;
    const float crackle = (Noise() > 0.96f - 0.05f * tyre_) ? Noise() * 0.6f : 0.0f;
    out += (tyreLow_ * 0.08f + crackle * 0.05f) * tyre_;
    return out + Surroundings(n);
}

float DriveSounds::Surroundings(float n) {
    if (ambience_ == Ambience::None) return 0;
    const float dt = 1.0f / rate_;
    // The wind: slow swells of deep, band-limited noise, stronger in the trees and by the sea.
    const bool exposed = ambience_ == Ambience::Forest || ambience_ == Ambience::Harbour;
    windSwell_ = std::fmod(windSwell_ + kTau * (exposed ? 0.09f : 0.13f) * dt, kTau);
    windLow_ += (n - windLow_) * 0.02f;
    windBand_ += (windLow_ - windBand_) * 0.05f;
    const float swell = 0.6f + 0.4f * std::sin(windSwell_);
    float out = (windLow_ - windBand_) * (exposed ? 0.6f : 0.35f) * swell;
    callClock_ += dt;
    switch (ambience_) {
        case Ambience::Farm: {
            // A bird's two quick chirps, rising, every couple of seconds.
            const float t = std::fmod(callClock_, 2.3f);
            if (t < 0.24f && std::fmod(t, 0.12f) < 0.08f) {
                const float hz = 2600 + 9000 * std::fmod(t, 0.12f);
                callPhase_ = std::fmod(callPhase_ + kTau * hz * dt, kTau);
                out += std::sin(callPhase_) * 0.05f;
            }
            break;
        }
        case Ambience::Quarry:
            // A crusher running far off: a low hum with a rattle on it.
            humPhase_ = std::fmod(humPhase_ + kTau * 55 * dt, kTau);
            out += (std::sin(humPhase_) + 0.3f * std::sin(humPhase_ * 3)) * 0.04f * (0.8f + 0.2f * n);
            break;
        case Ambience::Harbour: {
            // A gull's cry falling in pitch now and then, over the waves of the wind's swell.
            const float t = std::fmod(callClock_, 3.7f);
            if (t < 0.35f) {
                const float hz = 1300 - 1100 * t;
                callPhase_ = std::fmod(callPhase_ + kTau * hz * dt, kTau);
                out += std::sin(callPhase_) * 0.04f * std::sin(t / 0.35f * 3.14159f);
            }
            break;
        }
        case Ambience::None:
        case Ambience::Open:
        case Ambience::Forest:
            break;
    }
    return out;
}

}  // namespace hg::desktop
