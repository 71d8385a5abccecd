#include "platform/services.h"

namespace hg {

// Placeholder until the service exists.
std::unique_ptr<Subsystem> InstallTweening(Engine&) { return nullptr; }

}  // namespace hg
