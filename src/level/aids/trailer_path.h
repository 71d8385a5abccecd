#pragma once
// The predicted path: a band on the ground where the trailer's rear axle will go over the next
// metres at the current steering (the truck's own rear axle while no trailer is hitched). Bright
// while reversing, faint going forwards; from where it meets a hazard or leaves the road it is red.
// Backing towards the waiting trailer it reaches the kingpin, green when it runs under it.
#include <optional>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace hg {

class AidContext;
class Line;
class TrailerController;
class VehicleController;

class TrailerPath : public Behaviour {
  public:
    TrailerPath() : Behaviour(kLateUpdate) {}

    Ref<AidContext> Context;
    Ref<Line> Clear;
    Ref<Line> Danger;
    ObjRef Caption;

    void LateUpdate() override;

    // The index of the first point of `path` that runs into trouble, or its size when none does.
    static size_t FirstTrouble(AidContext& context, const std::vector<Vec2>& path, float halfWidth);

  private:
    void Hide();
    void ShowCaption(bool on, const VehicleController* truck);
    struct Kingpin {
        Vec2 at;
        float reach;
    };
    static std::optional<Kingpin> KingpinBehind(const GameObject& truck, const TrailerController& waiting);
};

constexpr float kPathMetres = 12.0f;
constexpr Color kPathReverse{0.35f, 0.95f, 1.0f, 1};
constexpr Color kPathForward{0.12f, 0.38f, 0.42f, 1};
constexpr Color kPathDanger{1.0f, 0.18f, 0.10f, 1};
constexpr Color kPathOnKingpin{0.25f, 1.0f, 0.30f, 1};

// The band, and its caption on `panel` when there is one.
GameObject& BuildTrailerPath(Engine& engine, AidContext& context, GameObject* panel);

}  // namespace hg
