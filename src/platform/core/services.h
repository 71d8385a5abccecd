#pragma once
// The platform services that one run of the app installs into its engine. Each returns the
// subsystem it added (the caller keeps it alive for the run), or null when it needs none.
#include <memory>

#include "platform/core/engine.h"

namespace hg {

std::unique_ptr<Subsystem> InstallTweening(Engine& engine);
std::unique_ptr<Subsystem> InstallPhysics(Engine& engine);
std::unique_ptr<Subsystem> InstallAdNetworks(Engine& engine);

}  // namespace hg
