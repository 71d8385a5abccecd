#include "level/follower_markers.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"

using namespace hg;

namespace {

// The truck drives and rolls in the physics step, as the vehicle controller moves it.
struct RollingTruck : Behaviour {
    RollingTruck() : Behaviour(kFixedUpdate) {}
    void FixedUpdate() override {
        ++steps;
        transform().SetPosition(transform().position() + Vec3{0.3f, 0.01f, 0.2f});
        transform().SetRotation(Quat::Euler(10.0f, 2.0f * static_cast<float>(steps), 180.0f));
    }
    int steps = 0;
};

struct MarkerWorld {
    MarkerWorld() {
        truck.SetTag("PlayerTractor");
        truck.AddComponent<RollingTruck>();
        marker.transform().SetPosition(home);
        follow = &marker.AddComponent<ArrowFollow>();
    }
    bool AtHome() const {
        return marker.transform().position() == home && marker.transform().rotation().w == 1.0f;
    }
    bool OnTruck() const {
        Quat a = marker.transform().rotation(), b = truck.transform().rotation();
        float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
        return marker.transform().position().x == truck.transform().position().x &&
               marker.transform().position().y == truck.transform().position().y &&
               marker.transform().position().z == truck.transform().position().z &&
               std::abs(dot) > 1.0f - 1e-6f;
    }
    // Runs frames up to and including `last`; true when the marker stayed at home all along.
    bool StaysHomeThrough(uint64_t last) {
        while (engine.frame() < last) {
            engine.RunFrame();
            if (!AtHome()) return false;
        }
        return true;
    }

    Engine engine;
    GameObject& truck = engine.CreateObject("PlayerTractor");
    GameObject& marker = engine.CreateObject("Arrow");
    const Vec3 home{5, 1, -3};
    ArrowFollow* follow = nullptr;
};

}  // namespace

TEST(ArrowFollow, StandsStillForNineSecondsOfGameTimeThenRidesOnTheTruckExactly) {
    MarkerWorld w;
    w.engine.RunFrame();  // frame 1: the marker's start; its timer waits 9 s of game time
    EXPECT_EQ(w.follow->PlayerTarget.get(), &w.truck) << "the truck is looked up while waiting too";
    EXPECT_FALSE(w.follow->ISEnter);
    // The timer ends after the updates of frame 541; the first copy is in frame 542.
    EXPECT_TRUE(w.StaysHomeThrough(541));
    EXPECT_TRUE(w.follow->ISEnter);
    for (int f = 0; f < 30; ++f) {
        w.engine.RunFrame();
        ASSERT_TRUE(w.OnTruck()) << "frame " << w.engine.frame();
    }
}

TEST(ArrowFollow, APauseBeforeTheNineSecondsDelaysTheFollowing) {
    MarkerWorld w;
    w.engine.RunFrame();
    EXPECT_TRUE(w.StaysHomeThrough(300));
    w.engine.SetTimeScale(0.0001f);  // the level's pause menu, for 10 s of real time
    EXPECT_TRUE(w.StaysHomeThrough(900));
    w.engine.SetTimeScale(1.0f);
    // The 600 paused frames add almost nothing to game time: following starts 600 frames late.
    EXPECT_TRUE(w.StaysHomeThrough(1141));
    w.engine.RunFrame();
    EXPECT_TRUE(w.OnTruck());
}

TEST(ArrowFollowT, KeepsFacingTheTrailerAlsoOnceItIsHitched) {
    Engine engine;
    GameObject& truck = engine.CreateObject("PlayerTractor");
    GameObject& trailer = engine.CreateObject("Trailer");
    trailer.SetTag("Trailer");
    trailer.transform().SetPosition({10, 2, 10});
    GameObject& arrow = engine.CreateObject("TrailerArrow");
    arrow.transform().SetPosition({0, 3, 0});
    auto& facing = arrow.AddComponent<ArrowFollowT>();
    auto facesTrailer = [&] {
        Vec3 to = Vec3::Normalize(trailer.transform().position() - arrow.transform().position());
        return Vec3::Dot(arrow.transform().forward(), to) > 1.0f - 1e-5f;
    };
    engine.RunFrame();
    EXPECT_EQ(facing.PlayerTarget.get(), &trailer);
    EXPECT_TRUE(facesTrailer());
    // Hitched: the trailer now moves with the truck.
    trailer.SetParent(&truck, true);
    for (int f = 0; f < 20; ++f) {
        truck.transform().SetPosition(truck.transform().position() + Vec3{-1.5f, 0, 0.5f});
        truck.transform().SetRotation(Quat::Euler(0, 4.0f * static_cast<float>(f), 0));
        engine.RunFrame();
        ASSERT_TRUE(facesTrailer()) << "frame " << f;
    }
}

TEST(ArrowFollow, WithoutATruckTheMarkerStaysWhereItIs) {
    MarkerWorld w;
    w.truck.SetTag("Untagged");
    for (int f = 0; f < 600; ++f) w.engine.RunFrame();
    EXPECT_TRUE(w.follow->ISEnter);
    EXPECT_FALSE(w.follow->PlayerTarget);
    EXPECT_TRUE(w.AtHome());
}
