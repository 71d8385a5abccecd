#pragma once
// Writing scenario commands back as scenario lines: the recorder's half of the scenario format.
// A written line reads back as the same command (numbers come back to the same bits).
#include <optional>
#include <string>
#include <string_view>

#include "app/automation/scenario.h"

namespace hg {

// The line of one command, without a line break; nothing when the command holds what a line cannot
// (a line break inside a word, a number that is not finite).
std::optional<std::string> FormatScenarioCommand(const ScenarioCommand& command);

// A word as a scenario line holds it: bare when it reads back as the same text, else in quotes.
std::string ScenarioWordText(std::string_view text);

}  // namespace hg
