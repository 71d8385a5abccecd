/*
 * Tells world pictures from others by their prefix, and keeps the game's builder in a slot of the
 * engine it is given.
 */
#include "platform/scene/world_pictures.h"

#include "platform/core/engine.h"

namespace hg {

namespace {

constexpr std::string_view kPrefix = "world:";

struct PictureBuilderSlot {
    WorldPictureBuilder builder;
};

}  // namespace

std::string_view WorldPictures::NameOf(std::string_view picture) {
    return picture.substr(0, kPrefix.size()) == kPrefix ? picture.substr(kPrefix.size()) : std::string_view{};
}

void WorldPictures::SetBuilder(Engine& engine, WorldPictureBuilder builder) {
    engine.Slot<PictureBuilderSlot>().builder = std::move(builder);
}

const WorldPictureBuilder* WorldPictures::Builder(Engine& engine) {
    const PictureBuilderSlot* slot = engine.FindSlot<PictureBuilderSlot>();
    // A slot holding an empty function counts as no builder, so a non-null result can be called.
    return slot && slot->builder ? &slot->builder : nullptr;
}

}  // namespace hg
