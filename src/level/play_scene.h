#pragma once
namespace hg {
class Engine;
// Builds the "PlayScene" screen (a level).
void BuildPlayScene(Engine& engine);
}  // namespace hg
