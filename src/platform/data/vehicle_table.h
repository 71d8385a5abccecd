#pragma once
// The garage's trucks and trailers (data/vehicles.toml), in garage order. The menu and the level
// screen both build their vehicles from this one table, so their counts and order always agree.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace hg {

struct TruckSpec {
    std::string name;
    Color color;
    // The truck's own engine figures, before any tuning of the level screen.
    float torque = 0;
    float topSpeed = 0;
};

struct TrailerSpec {
    std::string name;
    Color color;
    float length = 0;  // metres
    float mass = 0;    // kilograms
    std::string cargo;
};

struct VehicleTable {
    std::vector<TruckSpec> trucks;
    std::vector<TrailerSpec> trailers;
};

// The vehicles the game ships with; used whenever the file cannot be read.
VehicleTable DefaultVehicleTable();

// What the loader gives back: the table (the built-in one after a fault), whether the file was
// good, and if not its first fault ("FILE:LINE: KEY: what").
struct VehicleTableLoadResult {
    VehicleTable table;
    bool ok = false;
    std::string error;
};
VehicleTableLoadResult LoadVehicleTable(const std::string& path);
VehicleTableLoadResult ParseVehicleTableText(std::string_view text, const std::string& sourceName);

// Reads a table from TOML text. On any fault `out` is left as it was and `error` names the source,
// the line and the key.
bool ParseVehicleTable(std::string_view text, std::string_view sourceName, VehicleTable& out,
                       std::string& error);
bool LoadVehicleTableFile(const std::string& path, VehicleTable& out, std::string& error);

// The table of the current engine: read from the data folder on first use; a broken file is
// reported once on the debug log and the built-in vehicles are used instead.
const VehicleTable& Vehicles();
// Replaces the table of the current engine (tests).
void SetVehicles(VehicleTable table);
// Overrides the data folder that holds "vehicles.toml" (empty restores the built-in one): of the
// current engine, or before any engine the one every engine starts with (an installed game). The
// table is read again on its next use.
void SetVehicleDataDir(std::string dir);

}  // namespace hg
