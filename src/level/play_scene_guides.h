#pragma once
// The driver's guides on the level screen: a heading marker that rides on the truck once the level
// has run a while, an arrow above the cab that points at the trailer, and on each trailer a curve
// from the truck's fifth wheel to the trailer's kingpin that shows the way in while its legs are down.
#include <vector>

#include "platform/core/object.h"

namespace hg {

class Engine;

// `truckStart` is where the heading marker waits until it starts riding on the truck.
void BuildDriverGuides(Engine& engine, GameObject& truck, const std::vector<ObjRef>& trailers,
                       const ObjRef& truckStart);

}  // namespace hg
