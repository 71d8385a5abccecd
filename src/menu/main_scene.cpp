#include "menu/main_scene.h"

#include "platform/engine.h"

namespace hg {

void BuildMainScene(Engine& engine) { engine.CreateObject("MainPanel"); }

}  // namespace hg
