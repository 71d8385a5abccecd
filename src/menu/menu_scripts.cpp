#include "platform/script_types.h"

namespace hg {

void RegisterMenuScripts(ScriptRegistry& /*registry*/) {}

}  // namespace hg
