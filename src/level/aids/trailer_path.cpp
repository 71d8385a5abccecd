/*
 * Draws the predicted path of the rear axle on the ground as two lines, one up to the first
 * trouble and one from there on. Each LateUpdate predicts for the trailer when hitched, otherwise
 * for the truck alone. When backing towards a waiting trailer, it also cuts the path at the
 * kingpin and may show a caption. The path is then trimmed under the body, tested for trouble,
 * lifted to ground height and drawn. If the truck, a line or the aid is missing, everything is
 * hidden.
 */
#include "level/aids/trailer_path.h"

#include <cmath>
#include <optional>

#include "level/aids/aid_context.h"
#include "level/aids/hitch_assist.h"
#include "level/aids/kingpin_aim.h"
#include "platform/core/engine.h"
#include "platform/physics/vehicle.h"
#include "platform/scene/ui.h"

namespace hg {

namespace {

// The band floats this far above the ground so the ground does not cover it.
constexpr float kLift = 0.12f;
constexpr float kTrailerHalfWidth = 1.25f;
constexpr float kTruckHalfWidth = 1.2f;

// Takes the points from `from` up to but not including `to`, and gives an empty list when `from`
// is past the end.
std::vector<Vec3> OnGround(AidContext& context, const std::vector<Vec2>& path, size_t from, size_t to) {
    std::vector<Vec3> out;
    for (size_t i = from; i < to && i < path.size(); ++i)
        out.push_back({path[i].x, context.world().GroundAt(path[i]) + kLift, path[i].y});
    return out;
}

// The band starts where the body ends: the axle lies under it.
constexpr float kUnderTheBody = 2.2f;

// Once one point is far enough from the start, all later ones are kept, even if a tight path curls
// back under the body. A path that never gets that far comes out empty.
std::vector<Vec2> BehindTheBody(const std::vector<Vec2>& path) {
    std::vector<Vec2> out;
    for (const Vec2& p : path)
        if (!out.empty() || std::hypot(p.x - path.front().x, p.y - path.front().y) >= kUnderTheBody)
            out.push_back(p);
    return out;
}

// One point makes no segment, so the count is set to zero below two.
void Show(Line& line, const std::vector<Vec3>& points) {
    line.SetPositionCount(points.size() >= 2 ? points.size() : 0);
    line.SetPositions(points);
}

}  // namespace

size_t TrailerPath::FirstTrouble(AidContext& context, const std::vector<Vec2>& path, float halfWidth) {
    return context.world().FirstTrouble(path, halfWidth);
}

void TrailerPath::Hide() {
    if (Line* l = Clear.get()) l->SetPositionCount(0);
    if (Line* l = Danger.get()) l->SetPositionCount(0);
    ShowCaption(false, nullptr);
}

void TrailerPath::ShowCaption(bool on, const VehicleController* truck) {
    GameObject* c = Caption.get();
    if (!c) return;
    if (c->activeSelf() != on) c->SetActive(on);
    // The words are rewritten on every call while shown, since they follow the wheel. Hide passes
    // no truck, which is fine because it only turns the caption off.
    if (Text* words = on && truck ? c->GetComponent<Text>() : nullptr)
        words->text = OnKingpinWords(truck->steeringDegrees(), truck->maxSteerDegrees);
}

// Backing towards the waiting trailer, its kingpin on the ground and how far the band must reach to
// come level with it; nothing when the trailer is not behind the truck within the assist's reach.
std::optional<TrailerPath::Kingpin> TrailerPath::KingpinBehind(const GameObject& truck,
                                                               const TrailerController& waiting) {
    const HitchAlignment a = AlignmentOf(truck, waiting.gameObject());
    const GameObject* pin = waiting.gameObject().FindChild("Trailer Attach Point");
    if (!pin || !a.behind || a.distance > kHitchAssistMetres) return std::nullopt;
    const Vec3 k = pin->transform().position();
    // The reach grows with the distance, so the path extends beyond the kingpin and AimAt can find
    // where it passes.
    return Kingpin{{k.x, k.z}, std::max(kPathMetres, a.distance + kPastKingpinMetres)};
}

void TrailerPath::LateUpdate() {
    AidContext* context = Context.get();
    VehicleController* truck = context ? context->truck() : nullptr;
    Line* clear = Clear.get();
    Line* danger = Danger.get();
    // A truck is found only through a context, so testing the truck first makes the use of context
    // here valid.
    if (!truck || !clear || !danger || !context->On(Aid::TrailerPath)) return Hide();
    const float direction = context->Direction();
    const float steer = truck->steeringDegrees() * kDegToRad;
    std::vector<Vec2> path;
    float halfWidth = kTruckHalfWidth;
    bool onKingpin = false;
    if (const TrailerController* trailer = context->hitchedTrailer()) {
        const RigGeometry g = context->Geometry(*trailer);
        path = PredictTrailerAxle(g, PoseOf(g, truck->gameObject(), trailer->gameObject()), steer, direction,
                                  kPathMetres);
        halfWidth = kTrailerHalfWidth;
    } else {
        RigGeometry g;
        // Without a waiting trailer the defaults of RigGeometry serve for the truck's wheelbase
        // and axle position.
        if (const TrailerController* waiting = context->waitingTrailer()) g = context->Geometry(*waiting);
        RigPose pose{PointAlong(truck->gameObject(), g.truckAxleZ), HeadingOf(truck->gameObject()), 0};
        const TrailerController* waiting = context->waitingTrailer();
        const std::optional<Kingpin> kingpin =
            waiting && direction < 0 ? KingpinBehind(truck->gameObject(), *waiting) : std::nullopt;
        path = PredictTruckAxle(g, pose, steer, direction, kingpin ? kingpin->reach : kPathMetres);
        if (kingpin) {
            // The band ends level with the kingpin.
            const KingpinAim aim = AimAt(path, kingpin->at);
            // Keeps the nearest point itself, hence the plus one; the minimum stops resize from
            // ever adding points.
            path.resize(std::min(path.size(), aim.nearest + 1));
            onKingpin = aim.on;
        }
    }
    // Comes after AimAt, whose index counts from the untrimmed path, and before FirstTrouble,
    // whose index must match the points drawn.
    path = BehindTheBody(path);
    const size_t trouble = FirstTrouble(*context, path, halfWidth);
    clear->color = onKingpin ? kPathOnKingpin : direction < 0 ? kPathReverse : kPathForward;
    ShowCaption(onKingpin, truck);
    Show(*clear, OnGround(*context, path, 0, std::min(trouble + 1, path.size())));
    Show(*danger, OnGround(*context, path, trouble, path.size()));
}

GameObject& BuildTrailerPath(Engine& engine, AidContext& context, GameObject* panel) {
    GameObject& o = engine.CreateObject("TrailerPath", &context.gameObject());
    TrailerPath& path = o.AddComponent<TrailerPath>();
    path.Context = context;
    Line& clear = o.AddComponent<Line>();
    clear.width = 0.5f;
    clear.color = kPathReverse;
    path.Clear = clear;
    GameObject& red = engine.CreateObject("TrailerPathDanger", &o);
    Line& danger = red.AddComponent<Line>();
    danger.width = 0.5f;
    danger.color = kPathDanger;
    path.Danger = danger;
    // Without a panel Caption stays unset, and ShowCaption then returns at once while the band
    // still works.
    if (panel) {
        // Under the hitch bars, above the hint card.
        GameObject& caption = engine.CreateObject("KingpinCaption", panel);
        caption.transform().SetLocalPosition({0, 236, 0});
        Text& words = caption.AddComponent<Text>("");
        words.fontSize = 20;
        words.color = kPathOnKingpin;
        path.Caption = caption;
        caption.SetActive(false);
    }
    return o;
}

}  // namespace hg
