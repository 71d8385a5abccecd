#pragma once
// The scenario runner's snapshots: `dump` (the game's state) and `inspect NAME` (one object), each a
// JSON object on one line with its fields in a fixed order.
#include <string>
#include <string_view>

namespace hg {

class Engine;

std::string DumpJson(Engine& engine);
// `"found":false` and nothing else when no object has that name.
std::string InspectJson(Engine& engine, std::string_view name);

}  // namespace hg
