#include "platform/script_types.h"

namespace hg {

void RegisterAdsScripts(ScriptRegistry& /*registry*/) {}

}  // namespace hg
