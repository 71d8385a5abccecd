/*
 * Renders small worlds one at a time and packs the results into a grid inside a single texture.
 * DrawWanted gives each new name the next tile, DrawTile builds and draws its world and copies it
 * over, and Find turns a name into texture coordinates. A tile's index in the list is also its
 * place in the grid, so entries are only appended, never removed or reordered. A GL context must
 * be current for everything but the lookups, the destructor included.
 */
#include "platform/desktop/render/world_picture_atlas.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/desktop/render/quality.h"
#include "platform/desktop/render/scene_renderer.h"
#include "platform/scene/world_pictures.h"

namespace hg::desktop {

namespace {

// The pictures are small: the middle quality's soft light without its shadows is plenty.
QualityProfile PictureQuality() {
    QualityProfile q = QualityProfile::ForLevel(1);
    q.drawDistance = 450;
    return q;
}

}  // namespace

WorldPictureAtlas::~WorldPictureAtlas() {
    // The texture is the first object Ensure generates, so 0 means that there is nothing to
    // delete.
    if (!texture_) return;
    GLuint fbos[2] = {atlasFbo_, fbo_};
    GLuint rbs[2] = {color_, depth_};
    glDeleteFramebuffers(2, fbos);
    glDeleteRenderbuffers(2, rbs);
    glDeleteTextures(1, &texture_);
}

bool WorldPictureAtlas::Ensure() {
    if (texture_) return true;
    if (failed_) return false;
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTileWidth * kColumns, kTileHeight * kRows, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    // The texture has only level 0, and GL's default minifying filter wants mipmaps, without which
    // the texture would count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Two targets: this one wraps the atlas and only receives copies, while fbo_ holds a single
    // tile with the depth buffer that drawing a scene needs.
    glGenFramebuffers(1, &atlasFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, atlasFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    const bool atlasOk = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kTileWidth, kTileHeight);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kTileWidth, kTileHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const bool tileOk = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // A driver that cannot draw off the screen shows the cards without pictures.
    failed_ = !atlasOk || !tileOk;
    return !failed_;
}

int WorldPictureAtlas::DrawWanted(Engine& game, const std::vector<std::string>& wanted, SceneRenderer& scene,
                                  int budget) {
    int made = 0;
    for (const std::string& name : wanted) {
        // The budget counts tries, so a picture that fails uses up a share as well; only drawn_ is
        // limited to successes.
        if (made >= budget) break;
        const bool known =
            std::any_of(tiles_.begin(), tiles_.end(), [&](const Tile& t) { return t.name == name; });
        // Once all 20 tiles are taken, new names are passed over. Ensure comes last, so no GL
        // objects are made before a tile is needed.
        if (known || static_cast<int>(tiles_.size()) >= kColumns * kRows || !Ensure()) continue;
        tiles_.push_back({name, false});
        // A picture that cannot be built keeps its tile, empty, so that it is not tried every frame.
        tiles_.back().drawn = DrawTile(game, name, static_cast<int>(tiles_.size()) - 1, scene);
        if (tiles_.back().drawn) ++drawn_;
        ++made;
    }
    return made;
}

bool WorldPictureAtlas::DrawTile(Engine& game, const std::string& name, int index, SceneRenderer& scene) {
    const WorldPictureBuilder* build = WorldPictures::Builder(game);
    if (!build) return false;
    // The newest engine alive: the facades that the builder and the drawing call act on it.
    Engine world;
    // The world is built before any GL state is touched, so a failure can return without restoring
    // anything.
    if (!(*build)(world, WorldPictures::NameOf(name))) return false;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, kTileWidth, kTileHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    scene.Draw(world, CameraView(world), kTileWidth, kTileHeight, PictureQuality());
    // Tiles fill row by row: index 7 is column 2, row 1, so it starts at x = 432, y = 254.
    const int x = (index % kColumns) * kTileWidth, y = (index / kColumns) * kTileHeight;
    // Reading and drawing need different framebuffers here, so both are bound again whatever the
    // scene's drawing left bound. The sizes match, so the copy is texel for texel.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, atlasFbo_);
    glBlitFramebuffer(0, 0, kTileWidth, kTileHeight, x, y, x + kTileWidth, y + kTileHeight,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return true;
}

// A tile whose picture failed counts as not found. For index 7 in the 1080 x 1016 atlas, u runs
// from 432.5 / 1080 to 647.5 / 1080 and v from 254.5 / 1016 to 507.5 / 1016.
bool WorldPictureAtlas::Find(std::string_view name, std::array<float, 4>& uv) const {
    for (size_t i = 0; i < tiles_.size(); ++i) {
        if (tiles_[i].name != name || !tiles_[i].drawn) continue;
        const float w = static_cast<float>(kTileWidth * kColumns),
                    h = static_cast<float>(kTileHeight * kRows);
        const int x = static_cast<int>(i) % kColumns * kTileWidth,
                  y = static_cast<int>(i) / kColumns * kTileHeight;
        // Half a texel in, so that a neighbour's edge never bleeds in.
        uv = {(static_cast<float>(x) + 0.5f) / w, (static_cast<float>(y) + 0.5f) / h,
              (static_cast<float>(x + kTileWidth) - 0.5f) / w,
              (static_cast<float>(y + kTileHeight) - 0.5f) / h};
        return true;
    }
    return false;
}

}  // namespace hg::desktop
