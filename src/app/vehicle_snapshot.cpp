#include "app/vehicle_snapshot.h"

#include "platform/json.h"

namespace hg {

// No vehicle controller drives a player vehicle yet, so there is none to describe.
void WriteVehicle(Json& j) { j.Null(); }

}  // namespace hg
