/*
 * Checks that a name lookup falls back to an alias when no object bears that name, that a path may
 * start at the alias, and that destroying the aliased object ends it.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"

using namespace hg;

TEST(EngineAlias, ExactNameWinsAliasReachesObjectAndDiesWithIt) {
    Engine e;
    GameObject& button = e.CreateObject("SoundOnB");
    e.CreateObject("Label", &button);
    e.AddAlias("OnSoundOn", button);
    EXPECT_EQ(e.FindByName("OnSoundOn"), &button);
    EXPECT_EQ(e.FindByName("OnSoundOn/Label"), button.FindChild("Label"));

    GameObject& named = e.CreateObject("OnSoundOn");
    EXPECT_EQ(e.FindByName("OnSoundOn"), &named) << "an exact name comes before an alias";
    e.Destroy(named);
    e.Destroy(button);
    EXPECT_EQ(e.FindByName("OnSoundOn"), nullptr);
}
