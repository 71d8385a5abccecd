#pragma once
// The pictures of small worlds ("world:NAME" on a widget), each drawn off the screen into a tile of one
// texture and kept for the session: a few a frame, so that a screen full of them opens at once and
// fills in as they come.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/render/gl.h"

namespace hg {
class Engine;
}

namespace hg::desktop {

class SceneRenderer;

class WorldPictureAtlas {
  public:
    static constexpr int kTileWidth = 216, kTileHeight = 254;
    static constexpr int kColumns = 5, kRows = 4;

    WorldPictureAtlas() = default;
    ~WorldPictureAtlas();
    WorldPictureAtlas(const WorldPictureAtlas&) = delete;
    WorldPictureAtlas& operator=(const WorldPictureAtlas&) = delete;

    // Draws at most `budget` of the `wanted` pictures ("world:NAME") that have no tile yet, each built by the
    // game's builder of `game` in an engine of its own and drawn by `scene`. Returns how many it drew.
    int DrawWanted(Engine& game, const std::vector<std::string>& wanted, SceneRenderer& scene, int budget);
    // The texture coordinates (u0, v0, u1, v1, v up) of a drawn picture; false while it has none.
    bool Find(std::string_view name, std::array<float, 4>& uv) const;
    GLuint texture() const { return texture_; }
    // Grows with every picture drawn.
    int drawnCount() const { return drawn_; }

  private:
    struct Tile {
        std::string name;
        bool drawn = false;
    };
    bool Ensure();
    bool DrawTile(Engine& game, const std::string& name, int index, SceneRenderer& scene);
    std::vector<Tile> tiles_;
    int drawn_ = 0;
    bool failed_ = false;
    GLuint texture_ = 0, atlasFbo_ = 0, fbo_ = 0, color_ = 0, depth_ = 0;
};

}  // namespace hg::desktop
