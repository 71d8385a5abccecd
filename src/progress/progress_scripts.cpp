#include "app/script_types.h"

namespace hg {

void RegisterProgressScripts(ScriptRegistry& /*registry*/) {}

}  // namespace hg
