#include "level/play_scene.h"

#include "platform/engine.h"

namespace hg {

void BuildPlayScene(Engine& engine) { engine.CreateObject("PlayPanel"); }

}  // namespace hg
