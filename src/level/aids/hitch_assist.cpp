/*
 * Measures how the truck's coupling point lies to the waiting trailer's and shows it as two marker
 * bars and a distance. BuildHitchAssist creates the widgets and a driver object that holds
 * references to them. At each late update the driver gets an alignment from AlignmentOf, shows or
 * hides the box, moves the markers and stores whether the rear view is wanted, which
 * RearViewWanted reads from elsewhere.
 */
#include "level/aids/hitch_assist.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "level/aids/aid_context.h"
#include "platform/core/engine.h"
#include "platform/physics/vehicle.h"
#include "platform/scene/ui.h"

namespace hg {

namespace {

// Half a bar's length, and the furthest a marker moves from the centre.
constexpr float kBarHalf = 120.0f;
// A full bar is this far off.
constexpr float kLateralSpan = 4.0f;
// Degrees, matching HitchAlignment's angle: 15 degrees puts the marker 60 from the centre, 30 or
// more at the end.
constexpr float kAngleSpan = 30.0f;
constexpr Color kBar{0.05f, 0.07f, 0.11f, 0.6f};
constexpr Color kCentre{1, 1, 1, 0.8f};
constexpr Color kMarker{0.35f, 0.95f, 1.0f, 1};

// A body without the named child is measured from its own position, so the alignment can still be
// worked out.
Vec3 PointOf(const GameObject& body, const char* name) {
    const GameObject* p = body.FindChild(name);
    return p ? p->transform().position() : body.transform().position();
}

float MarkerX(float value, float span) {
    return std::clamp(value / span, -1.0f, 1.0f) * kBarHalf;
}

// Sideways the bar reads by the square root, so metres far off still fit on it while the last
// few tens of centimetres still move the marker.
float LateralMarkerX(float metres) {
    // At 1 m the share is 0.25 and its root 0.5, so the marker stands 60 out; at 0.04 m it stands
    // 12 out, where a straight scale would give 1.2.
    const float share = std::min(std::fabs(metres) / kLateralSpan, 1.0f);
    // The root is taken of the size alone, so the side is put back from the sign of the metres.
    return std::copysign(std::sqrt(share), metres) * kBarHalf;
}

// Builds one bar and hands its marker back through `marker`. The marker is a child of the bar, so
// a local x of 0 is the centre line.
GameObject& Bar(Engine& engine, GameObject& panel, const char* name, float y, const char* caption,
                ObjRef& marker) {
    GameObject& bar = engine.CreateObject(name, &panel);
    bar.transform().SetLocalPosition({0, y, 0});
    bar.AddComponent<RectBox>(Vec2{kBarHalf * 2, 16}, kBar);
    engine.CreateObject("Centre", &bar).AddComponent<RectBox>(Vec2{3, 24}, kCentre);
    GameObject& m = engine.CreateObject(std::string(name) + "Marker", &bar);
    m.AddComponent<RectBox>(Vec2{10, 22}, kMarker);
    marker = m;
    GameObject& label = engine.CreateObject(std::string(name) + "Label", &bar);
    label.transform().SetLocalPosition({-kBarHalf - 52, 0, 0});
    label.AddComponent<Text>(caption).fontSize = 16;
    return bar;
}

}  // namespace

HitchAlignment AlignmentOf(const GameObject& truck, const GameObject& trailer) {
    const Vec3 fifth = PointOf(truck, "Truck Attach Point");
    const Vec3 kingpin = PointOf(trailer, "Trailer Attach Point");
    const Vec3 local = truck.transform().InverseTransformPoint(kingpin);
    const Vec3 fifthLocal = truck.transform().InverseTransformPoint(fifth);
    // Measured across the truck's own line: centred, backing straight brings the fifth wheel under
    // the kingpin, and steering towards the marker while reversing swings the rear towards it.
    HitchAlignment a;
    // Taking the fifth wheel's own offset away keeps the zero right even when it is not mounted on
    // the truck's middle.
    a.lateral = local.x - fifthLocal.x;
    a.behind = local.z < fifthLocal.z;
    a.distance = std::hypot(kingpin.x - fifth.x, kingpin.z - fifth.z);
    // The remainder wraps the difference into half a turn either way: headings of 170 and -170
    // degrees differ by 340, which becomes -20.
    a.angle = std::remainder(HeadingOf(truck) - HeadingOf(trailer), 2.0f * 3.14159265f) * kRadToDeg;
    return a;
}

void HitchAssist::LateUpdate() {
    AidContext* context = Context.get();
    GameObject* panel = Panel.get();
    if (!context || !panel) return;
    const VehicleController* truck = context->truck();
    const TrailerController* trailer = context->waitingTrailer();
    HitchAlignment a;
    // The order matters: `a` is filled only after truck, trailer and setting have passed, and its
    // distance is tested after that. Below, `a` is read only when `near` is true.
    const bool near = truck && trailer && context->On(Aid::HitchAssist) &&
                      (a = AlignmentOf(truck->gameObject(), trailer->gameObject())).behind &&
                      a.distance < kHitchAssistMetres;
    if (panel->activeSelf() != near) panel->SetActive(near);
    // Set before the early return, so the request for the rear view drops as soon as the assist
    // hides.
    wantsRearView_ = near && a.distance < kRearViewMetres && context->On(Aid::RearView);
    if (!near) return;
    if (GameObject* m = LateralMarker.get())
        m->transform().SetLocalPosition({LateralMarkerX(a.lateral), 0, 0});
    if (GameObject* m = AngleMarker.get())
        m->transform().SetLocalPosition({MarkerX(a.angle, kAngleSpan), 0, 0});
    if (Text* t = Distance.get()) {
        char words[24];
        std::snprintf(words, sizeof words, "%.1f m", static_cast<double>(a.distance));
        t->text = words;
    }
}

bool RearViewWanted() {
    // Looked up at each call, so a screen without a hitch assist simply gives false.
    const HitchAssist* assist = Engine::Current().FindObjectOfType<HitchAssist>();
    return assist && assist->wantsRearView();
}

GameObject& BuildHitchAssist(Engine& engine, AidContext& context, GameObject& panel, Vec2 at) {
    GameObject& box = engine.CreateObject("HitchAssist", &panel);
    box.transform().SetLocalPosition({at.x, at.y, 0});
    box.AddComponent<RectBox>(Vec2{400, 110}, Color{0.05f, 0.07f, 0.11f, 0.45f});
    // The driver hangs under the context, not under the box, because it has to keep running while
    // the box is off in order to switch it on again.
    HitchAssist& assist =
        engine.CreateObject("HitchAssistDriver", &context.gameObject()).AddComponent<HitchAssist>();
    assist.Context = context;
    assist.Panel = box;
    // The side bar's marker is the kingpin, its centre the truck's way straight back.
    Bar(engine, box, "HitchSideways", 18, "KINGPIN", assist.LateralMarker);
    Bar(engine, box, "HitchAngle", -18, "ANGLE", assist.AngleMarker);
    GameObject& distance = engine.CreateObject("HitchDistance", &box);
    distance.transform().SetLocalPosition({0, 42, 0});
    Text& text = distance.AddComponent<Text>("");
    text.fontSize = 24;
    assist.Distance = text;
    // Hidden until LateUpdate finds a waiting trailer close behind.
    box.SetActive(false);
    return box;
}

}  // namespace hg
