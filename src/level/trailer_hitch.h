#pragma once
// The game's hitch-time effects on the vehicle controller's attach points: the first hitch of a
// level hides the trailer's parking legs, plays the hitch sound and starts the map routine.
namespace hg {

class Collider;
class TrailerAttachPoint;

// Installs the effects on an attach point (the truck's and the trailer's).
void ExtendAttachPoint(TrailerAttachPoint& point);

// What an extended attach point does when a collider enters its volume.
void OnAttachPointEntered(TrailerAttachPoint& self, Collider& entering);

}  // namespace hg
