#pragma once
// Guidance around the hitch: the curve to the trailer bends so that it never doubles back, the
// hitch is marked by a "HITCHED" notice and a shake of the camera, and once hitched a marker of its
// own points to the parking zone while the arrow to the trailer is no longer drawn.
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace hg {

class ChaseCamera;
class Terrain;

// Keeps the hitch guide's bend on the trailer's axis, at most half-way to the truck, so the curve
// from the fifth wheel to the kingpin runs one way and arrives straight along the trailer.
class HitchGuideBend : public Behaviour {
  public:
    HitchGuideBend() : Behaviour(kUpdate) {}
    ObjRef Trailer;
    ObjRef Kingpin;
    ObjRef FifthWheel;
    float MaxAhead = 14.0f;
    void Start() override { Update(); }
    void Update() override;
    // Where the bend goes for these points (the trailer's axis `along`, pointing out of its nose).
    static Vec3 BendFor(Vec3 fifthWheel, Vec3 kingpin, Vec3 along, float maxAhead);
};

// Keeps its object on the ground right under another: the hitch guide's ends lie on the road under
// the fifth wheel and the kingpin, so that the bodies hide what runs beneath them.
class GroundUnder : public Behaviour {
  public:
    GroundUnder() : Behaviour(kUpdate) {}
    ObjRef Above;
    // Metres above the ground, enough that the ground never shows through.
    float Lift = 0.06f;
    void Start() override { Update(); }
    void Update() override;

  private:
    std::vector<Ref<Terrain>> grounds_;
};

// Watches the truck for its first hitch: shows `Notice` for a moment and shakes the camera.
class HitchCue : public Behaviour {
  public:
    HitchCue() : Behaviour(kUpdate) {}
    ObjRef Truck;
    ObjRef Notice;
    ObjRef Camera;
    float NoticeSeconds = 2.5f;
    void Update() override;

  private:
    bool seen_ = false;
    double hideAt_ = -1;
};

// Rides above the truck; while the trailer is hitched it shows and turns towards the parking zone,
// and the trailer arrow's drawing is hidden (its own script goes on turning it).
class ParkingPointer : public Behaviour {
  public:
    ParkingPointer() : Behaviour(kUpdate) {}
    ObjRef Truck;
    ObjRef Look;
    ObjRef TrailerArrowLook;
    void Update() override;

  private:
    const GameObject* Zone() const;
};

}  // namespace hg
