/*
 * Writes the player's active vehicle as a single JSON value, an object or null, so a key written
 * just before still gets its value.
 */
#include "app/vehicle_snapshot.h"

#include "platform/engine.h"
#include "platform/json.h"
#include "platform/vehicle.h"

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
