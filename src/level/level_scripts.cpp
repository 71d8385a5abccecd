#include "platform/script_types.h"

namespace hg {

void RegisterLevelScripts(ScriptRegistry& /*registry*/) {}

}  // namespace hg
