#pragma once
namespace hg {
class Engine;
// Builds the "MainScene" screen (the menu).
void BuildMainScene(Engine& engine);
}  // namespace hg
