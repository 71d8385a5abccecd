#include "platform/services.h"

namespace hg {

// Placeholder until the service exists.
std::unique_ptr<Subsystem> InstallAdNetworks(Engine&) { return nullptr; }

}  // namespace hg
