#pragma once
// The driving aids' settings, under keys of their own in the progress store. Each aid is on by
// default in the first three levels and off after them, until the player chooses: then the choice
// holds in every level. Larger interface text is off until chosen.
#include <array>
#include <string_view>

namespace hg {

enum class Aid {
    TrailerPath,
    JackknifeGauge,
    JackknifeAssist,
    HitchAssist,
    RearView,
    ParkingSensors,
    ZonePatterns,
    Hints,
    LargeText,
};

// What a key holds: nothing or 0 for the level's default, 1 on, 2 off.
enum class AidChoice { Default = 0, On = 1, Off = 2 };

struct AidInfo {
    Aid aid;
    std::string_view key;
    std::string_view caption;
};

constexpr std::array<AidInfo, 9> kAids = {{
    {Aid::TrailerPath, "AidTrailerPath", "Trailer path"},
    {Aid::JackknifeGauge, "AidJackknifeGauge", "Jackknife gauge"},
    {Aid::JackknifeAssist, "AidJackknifeAssist", "Jackknife assist"},
    {Aid::HitchAssist, "AidHitchAssist", "Hitch assist"},
    {Aid::RearView, "AidRearView", "Rear view at hitch"},
    {Aid::ParkingSensors, "AidParkingSensors", "Parking sensors"},
    {Aid::ZonePatterns, "AidZonePatterns", "Zone patterns"},
    {Aid::Hints, "AidHints", "Hints"},
    {Aid::LargeText, "AidLargeText", "Larger text"},
}};

// The last level whose default has the aids on.
constexpr int kLastEasyLevel = 3;

std::string_view AidKey(Aid aid);
AidChoice StoredAidChoice(Aid aid);
void StoreAidChoice(Aid aid, AidChoice choice);
// Whether the aid is on in level `level`.
bool AidOn(Aid aid, int level);

class Engine;
// Every text of a screen grows by this share with the larger-text setting.
constexpr float kLargeTextScale = 1.2f;
// Scales every text of the screen with the larger-text setting (a screen's last step of building).
void ApplyTextSize(Engine& engine, int level);

// How many of the first level's hints the player has dismissed.
constexpr std::string_view kHintsDoneKey = "AidHintsDone";

}  // namespace hg
