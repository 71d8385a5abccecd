/*
 * Adds the active player vehicle's figures to a JSON snapshot; without a vehicle it writes null,
 * so the caller's JSON still gets a value.
 */
#include "app/automation/vehicle_snapshot.h"

#include "platform/core/engine.h"
#include "platform/core/json.h"
#include "platform/physics/vehicle.h"

namespace hg {

void WriteVehicle(Json& j, const Engine& engine) {
    const VehicleController* v = ActivePlayerVehicle(engine);
    if (!v) {
        j.Null();
        return;
    }
    j.Begin().Field("torque", v->engineTorque).Field("top_speed", v->topSpeed);
    j.Field("steering", SteeringMethodName(VehicleSettings::steering())).End();
}

}  // namespace hg
