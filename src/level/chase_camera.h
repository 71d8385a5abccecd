#pragma once
// The level's camera: a chase view that keeps the truck and a nearby trailer in the picture, a
// higher chase, a top-down view for parking and a view from the cab, cycled by the camera button
// and remembered under "CameraView". It runs on real time, so it still settles while the level is
// paused or slowed, and it keeps out of the ground, the scenery and the rig's own bodies. Reversing at
// parking speed it turns with the rig calmly, never swinging round with the truck.
#include <vector>

#include "level/camera_view.h"
#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/physics/physics.h"
#include "platform/scene/ui.h"

namespace hg {

class ChaseCamera : public Behaviour {
  public:
    ChaseCamera() : Behaviour(kLateUpdate) {}

    // The truck, and the trailers of the level (the active one is framed).
    ObjRef Target;
    std::vector<ObjRef> Trailers;
    // Where the terrain switch measures from: level, a little behind the picture's near edge.
    ObjRef TerrainReference;
    // The camera button's caption names the view now shown.
    Ref<Text> ViewCaption;

    void Start() override;
    void LateUpdate() override;

    // The camera button: the next view, remembered for the next level.
    void OnCameraView();
    // A short shake (the hitch).
    void Shake(float seconds);
    CameraView view() const { return view_; }
    const CameraMotion& motion() const { return motion_; }
    // The rig as the camera sees it this frame.
    RigState Observe() const;

  private:
    GameObject* ActiveTrailer() const;
    void CollectScenery();
    void CollectPropLooks(const GameObject& prop);
    // The scenery within reach of a camera `reach` metres from `look`.
    std::vector<SolidBox> SceneryNear(Vec3 look, float reach) const;
    float FollowHeading(const RigState& rig, float dt);
    float GroundAt(float x, float z) const;
    void Place(const RigState& rig);
    void PlaceTerrainReference(Vec3 eye);
    void ShowCaption();

    CameraView view_ = CameraView::Chase;
    CameraMotion motion_;
    HeadingFollower heading_;
    // How far the eye stands raised over a building in its line of sight: it rises quickly as the
    // building comes into the way and settles back gently once it is past.
    float rise_ = 0;
    Vec3 lastTruck_;
    // Solid scenery, and the looks of every prop (buildings, trees, fences) whether solid or not.
    std::vector<SolidBox> scenery_;
    std::vector<Ref<Terrain>> ground_;
};

}  // namespace hg
