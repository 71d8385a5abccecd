#pragma once
// Pictures of small worlds of their own, drawn by the window on the widgets that name them: a
// `RectBox` whose picture is "world:NAME" shows the world that the game's builder makes for NAME (the
// level buttons show "world:level3"), drawn once, off the screen, and kept for the session. A run
// without a window never builds them.
#include <functional>
#include <string_view>

namespace hg {

class Engine;

// Fills `world`, an engine of its own, with what the picture NAME shows: its ground, scenery, sky,
// light and a camera. False when there is no such picture.
using WorldPictureBuilder = std::function<bool(Engine& world, std::string_view name)>;

struct WorldPictures {
    // The world's name in a picture name ("world:level3" gives "level3"), or empty for other pictures.
    static std::string_view NameOf(std::string_view picture);
    static void SetBuilder(Engine& engine, WorldPictureBuilder builder);
    // Null when the game set none.
    static const WorldPictureBuilder* Builder(Engine& engine);
};

}  // namespace hg
