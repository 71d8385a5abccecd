#pragma once
#include "platform/core/scripting.h"

namespace hg {
// Each subsystem of the game binds its behaviours' public operations for `call TYPE.OPERATION`.
void RegisterProgressScripts(ScriptRegistry& registry);
void RegisterMenuScripts(ScriptRegistry& registry);
void RegisterLevelScripts(ScriptRegistry& registry);
void RegisterAdsScripts(ScriptRegistry& registry);
}  // namespace hg
