/*
 * Runs one frame on a fresh engine and expects frame count 1.
 */
#include <gtest/gtest.h>

#include "platform/engine.h"

using namespace hg;

TEST(Engine, Smoke) {
    Engine e;
    e.RunFrame();
    EXPECT_EQ(e.frame(), 1u);
}
