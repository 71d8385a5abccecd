#pragma once
// A driver that plays a level the way a person would: it looks at the screen (where the truck and
// the trailer stand, how fast the truck goes, the level's route and parking zone, the parking meter)
// and works only the player's controls (throttle, steering, brake). It drives up to the trailer,
// lines up in front of it, reverses onto its kingpin until the attach points meet, follows the
// route and stands in the parking zone until the meter is full.
#include <functional>
#include <string>

#include "app/robot/autopilot_path.h"
#include "platform/core/math.h"
#include "platform/data/level_data.h"

namespace hg {

class Engine;
class GameObject;
class VehicleController;

class Autopilot {
  public:
    enum class Stage { Starting, ToTrailer, Reversing, Hauling, Parking, Won, Lost };

    explicit Autopilot(LevelData level);

    // Looks at the screen and sets the controls held from the next frame on. Call it once before
    // every frame of the level screen.
    void Drive(Engine& engine);

    Stage stage() const { return stage_; }
    bool finished() const { return stage_ == Stage::Won || stage_ == Stage::Lost; }
    // Why the attempt was lost (empty otherwise).
    const std::string& lossReason() const { return lossReason_; }
    // Game time of the hitch, or a negative value before it.
    double hitchedAt() const { return hitchedAt_; }
    // How many times it has lined up in front of the trailer.
    int hitchAttempts() const { return attempts_; }

    // Called with a short sentence whenever the drive moves on ("hitched at 14.2 s").
    std::function<void(const std::string&)> onNews;

    // How it drives; the defaults keep a load on the trailer.
    struct Style {
        float cruise = 12.5f;           // m/s on open road with the trailer (45 km/h)
        float cruiseAlone = 9.0f;       // m/s before the trailer is hitched
        float lateral = 2.0f;           // m/s^2 sideways in bends
        float braking = 0.8f;           // m/s^2 when slowing down ahead of time
        float reverse = 1.4f;           // m/s backing onto the trailer
        float stagingDistance = 32.0f;  // m from the kingpin to where it stops to reverse
    };
    Style style;

  private:
    struct Sight;  // what the driver sees this frame
    bool Look(Engine& engine, Sight& sight) const;
    void Tell(const std::string& sentence) const;
    void Begin(const Sight& s);
    void ToTrailer(const Sight& s);
    void Reverse(const Sight& s);
    void Haul(const Sight& s);
    void Park(const Sight& s);
    void StartApproach(const Sight& s);
    void StartRetry(const Sight& s);
    void StartReversing(const Sight& s);
    void StartHauling(const Sight& s);
    bool InParkingZone(Vec2 p, float margin) const;
    bool Outcome(const Sight& s);

    // Steering for the path ahead (or behind, when backing), from the truck's rear axle.
    float SteerForward(const Sight& s, const DrivePath& path, float along);
    float SteerBackward(const Sight& s, const DrivePath& path, float along);
    // Throttle and brake that bring the truck to `wanted` m/s (negative backwards).
    void Hold(const Sight& s, float wanted, float steer);

    LevelData level_;
    DrivePath route_;
    DrivePath path_;
    float along_ = 0;
    float stopAt_ = 0;
    Stage stage_ = Stage::Starting;
    std::string lossReason_;
    double hitchedAt_ = -1;
    int attempts_ = 0;
    double stageSince_ = 0;
    double stillSince_ = -1;
    float integral_ = 0;
    float lastThrottle_ = 0;
    float lastSpeed_ = 0;
    float accel_ = 0;
    Vec2 kingpin_{};
    Vec2 trailerAxis_{0, 1};
};

const char* StageName(Autopilot::Stage stage);

}  // namespace hg
