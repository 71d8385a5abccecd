#pragma once
// The screen a game that cannot close itself (a browser tab) shows once the player has quit from
// the menu: thanks, the chosen truck on its stand at dusk, and a button that starts the game again.
#include <functional>

#include "platform/core/engine.h"

namespace hg {

inline constexpr const char* kThanksScreen = "Thanks";

// Adds the screen to `engine`; `playAgain` runs when its button is tapped.
void RegisterThanksScreen(Engine& engine, std::function<void()> playAgain);

}  // namespace hg
