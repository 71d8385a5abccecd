#pragma once
// The platform services that one run of the app installs into its engine. The engine owns each from
// then on and drops it after its objects; installing twice keeps the first. The empty pointer they
// return is there for call sites that used to keep the service themselves.
#include <memory>

#include "platform/core/engine.h"

namespace hg {

std::unique_ptr<Subsystem> InstallTweening(Engine& engine);
std::unique_ptr<Subsystem> InstallPhysics(Engine& engine);
std::unique_ptr<Subsystem> InstallAdNetworks(Engine& engine);

}  // namespace hg
