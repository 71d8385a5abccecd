#pragma once
// Our tweening library: eased moves, scales and shakes of objects, advanced once per frame by the
// `Tweener` subsystem. Scripts use the `Tween` facade, which acts on the current engine's tweener.
//
//   Tween::LocalMoveX(panel, 0.0f, 1.0f, Ease::OutBack);
//   Tween::ShakePosition(icon, 1.0f, {10, 10, 0}, 10, 90.0f, true, -1);
//
// A tween holds a handle to its object; when the object is gone the tween ends quietly.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace hg {

enum class Ease : uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// The library's default ease: tweens that name none use it.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased fraction at time fraction t (clamped to 0..1); every ease maps 0 to 0 and 1 to 1.
float Evaluate(Ease ease, float t);
std::string_view EaseName(Ease ease);
// The ease called `name` ("OutBack", ...), or nothing for an unknown name.
std::optional<Ease> EaseFromName(std::string_view name);

// One shake: `duration` seconds per cycle, the largest offset per axis, `vibrato` steps per second
// of the duration, `randomness` degrees (0..180) that each new direction may stray from the
// reverse of the previous one, fade-out to zero by the end of the cycle, and the number of cycles
// (-1: without end; each cycle restarts from the beginning).
struct ShakeSettings {
    float duration = 1.0f;
    Vec3 strength{1, 1, 1};
    int vibrato = 10;
    float randomness = 90.0f;
    bool fadeOut = true;
    int loops = 1;
};

struct TweenLists;

class Tweener : public Subsystem {
  public:
    explicit Tweener(Engine& engine);
    ~Tweener() override;
    Tweener(const Tweener&) = delete;
    Tweener& operator=(const Tweener&) = delete;

    // The tweener installed in `engine`, or null.
    static Tweener* Of(Engine& engine);

    // Sets the stored default options on the first call; later calls keep the options as they are.
    void Init();
    // Every tween created from now on runs on real time (true) or game time (false).
    void SetDefaultTimeIndependent(bool on) { timeIndependent_ = on; }
    bool defaultTimeIndependent() const { return timeIndependent_; }

    void LocalMoveX(ObjRef target, float to, float duration, Ease ease);
    void Scale(ObjRef target, Vec3 to, float duration, Ease ease);
    // Adds `delta` to the local scale over the duration; several on one object add up.
    void BlendableScaleBy(ObjRef target, Vec3 delta, float duration, Ease ease);
    // Shakes the local position around where it is now.
    void ShakePosition(ObjRef target, const ShakeSettings& shake);
    // Shakes the local rotation (strength in degrees about each axis) around where it is now.
    void ShakeRotation(ObjRef target, const ShakeSettings& shake);

    size_t activeCount() const;
    void OnFrameUpdate() override;

  private:
    template <class T>
    void Add(T&& tween);

    Engine& engine_;
    std::unique_ptr<TweenLists> lists_;
    bool initialised_ = false;
    bool timeIndependent_ = false;
};

// The facade the scripts use; each call acts on the current engine's tweener (and does nothing
// when none is installed).
struct Tween {
    static void Init();
    static void SetDefaultTimeIndependent(bool on);
    static void LocalMoveX(ObjRef target, float to, float duration, Ease ease = kDefaultEase);
    static void Scale(ObjRef target, Vec3 to, float duration, Ease ease = kDefaultEase);
    static void Scale(ObjRef target, float to, float duration, Ease ease = kDefaultEase) {
        Scale(target, Vec3{to, to, to}, duration, ease);
    }
    static void BlendableScaleBy(ObjRef target, Vec3 delta, float duration, Ease ease = kDefaultEase);
    static void ShakePosition(ObjRef target, float duration, Vec3 strength, int vibrato = 10,
                              float randomness = 90.0f, bool fadeOut = true, int loops = 1);
    static void ShakeRotation(ObjRef target, float duration, Vec3 strength, int vibrato = 10,
                              float randomness = 90.0f, bool fadeOut = true, int loops = 1);
    // Tweens now running (0 when no tweener is installed).
    static size_t ActiveCount();
};

}  // namespace hg
