#pragma once
// The garage's low-poly truck and trailer models, facing +Z with their wheels on y = 0.
#include <string>

#include "platform/core/engine.h"
#include "platform/data/vehicle_table.h"

namespace hg::menu {

GameObject& BuildTruckModel(Engine& engine, std::string name, GameObject& parent, const TruckSpec& truck);
GameObject& BuildTrailerModel(Engine& engine, std::string name, GameObject& parent,
                              const TrailerSpec& trailer);

}  // namespace hg::menu
