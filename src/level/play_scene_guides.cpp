#include "level/play_scene_guides.h"

#include "level/follower_markers.h"
#include "level/hitch_guidance.h"
#include "level/path_line.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/scene/ui.h"
#include "platform/scene/visual.h"

namespace hg {

namespace {

struct Look {
    static constexpr Color kHeading{0.25f, 0.95f, 0.45f, 1};
    static constexpr Color kToTrailer{1.0f, 0.62f, 0.12f, 1};
    // The way to the kingpin in the trailer arrow's orange, apart from the predicted path's cyan.
    static constexpr Color kGuide{1.0f, 0.62f, 0.12f, 0.85f};
    static constexpr Color kToParking{0.25f, 0.55f, 1.0f, 1};
};

// The way in ends this far ahead of the kingpin: the truck lines up there and backs straight on.
constexpr float kLineUpAhead = 14.0f;

GameObject& Glowing(Engine& engine, const char* name, GameObject& parent, Vec3 at, Vec3 size, Color color) {
    GameObject& o = engine.CreateObject(name, &parent);
    o.transform().SetLocalPosition(at);
    o.AddComponent<Visual>(Visual::Shape::Arrow, size, color).emissive = true;
    return o;
}

// Waits over the start for its first seconds, then rides exactly on the truck.
void HeadingMarker(Engine& engine, const ObjRef& truckStart) {
    GameObject& marker = engine.CreateObject("HeadingMarker");
    if (const GameObject* start = truckStart.get()) {
        marker.transform().SetPosition(start->transform().position());
        marker.transform().SetRotation(start->transform().rotation());
    }
    marker.AddComponent<ArrowFollow>();
    Glowing(engine, "Arrow", marker, {0, 4.3f, 0.6f}, {1.0f, 0.25f, 1.8f}, Look::kHeading);
}

// Above the cab, turned towards the trailer every frame. Returns the arrow's drawing.
GameObject& TrailerArrow(Engine& engine, GameObject& truck) {
    GameObject& arrow = engine.CreateObject("TrailerArrow", &truck);
    arrow.transform().SetLocalPosition({0, 6.0f, 0.6f});
    arrow.AddComponent<ArrowFollowT>();
    return Glowing(engine, "Arrow", arrow, {0, 0, 0}, {0.9f, 0.25f, 2.2f}, Look::kToTrailer);
}

// Once hitched, a blue arrow above the cab points to the parking zone instead.
void ParkingArrow(Engine& engine, GameObject& truck, GameObject& trailerArrowLook) {
    GameObject& pointer = engine.CreateObject("ParkingArrow", &truck);
    pointer.transform().SetLocalPosition({0, 6.0f, 0.6f});
    ParkingPointer& p = pointer.AddComponent<ParkingPointer>();
    p.Truck = truck;
    p.TrailerArrowLook = trailerArrowLook;
    GameObject& look = Glowing(engine, "Arrow", pointer, {0, 0, 0}, {1.1f, 0.3f, 2.6f}, Look::kToParking);
    look.SetActive(false);
    p.Look = look;
}

GameObject& OnTheGroundUnder(Engine& engine, const char* name, GameObject& parent, GameObject& above) {
    GameObject& o = engine.CreateObject(name, &parent);
    o.AddComponent<GroundUnder>().Above = above;
    return o;
}

// The curve hangs under the trailer's legs, so it goes when the legs go up at the hitch.
void HitchGuide(Engine& engine, GameObject& trailer, GameObject& truck) {
    GameObject* legs = trailer.FindChild("LegStand");
    GameObject* kingpin = trailer.FindChild("Trailer Attach Point");
    GameObject* fifthWheel = truck.FindChild("Truck Attach Point");
    if (!legs || !kingpin || !fifthWheel) {
        Debug::LogError("the hitch guide of \"" + trailer.name() +
                        "\" has no legs or attach points to follow");
        return;
    }
    // The curve lies on the ground from under the fifth wheel to under the kingpin.
    GameObject& start = OnTheGroundUnder(engine, "GuideStart", trailer, *fifthWheel);
    GameObject& end = OnTheGroundUnder(engine, "GuideEnd", trailer, *kingpin);
    GameObject& bend = engine.CreateObject("GuideBend", &trailer);
    bend.transform().SetLocalPosition(kingpin->transform().localPosition() + Vec3{0, 0, kLineUpAhead});
    HitchGuideBend& steer = bend.AddComponent<HitchGuideBend>();
    steer.Trailer = trailer;
    steer.Kingpin = end;
    steer.FifthWheel = start;
    steer.MaxAhead = kLineUpAhead;
    GameObject& guide = engine.CreateObject("HitchGuide", legs);
    Line& line = guide.AddComponent<Line>();
    line.color = Look::kGuide;
    line.width = 0.35f;
    EditorPAth& path = guide.AddComponent<EditorPAth>();
    path.Point1 = start;
    path.Point2 = bend;
    path.Point3 = end;
    path.LineRenderer = line;
    path.vertexCount = 16;
}

}  // namespace

void BuildDriverGuides(Engine& engine, GameObject& truck, const std::vector<ObjRef>& trailers,
                       const ObjRef& truckStart) {
    HeadingMarker(engine, truckStart);
    ParkingArrow(engine, truck, TrailerArrow(engine, truck));
    for (const ObjRef& t : trailers)
        if (GameObject* trailer = t.get()) HitchGuide(engine, *trailer, truck);
}

}  // namespace hg
