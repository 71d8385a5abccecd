// The store a run of the game gets, and how its problems come out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game.h"

namespace hg {
namespace {

// Stores each event as its name, a space and its fields, so a test can match a line by how it
// begins.
struct Events : EventSink {
    std::vector<std::string> lines;
    void OnEvent(std::string_view ev, const std::string& fields) override {
        lines.push_back(std::string(ev) + " " + fields);
    }
};

TEST(GameStore, APlayersGameWithoutAPlaceForItsStoreTellsThePlayerOnce) {
    Events events;
    std::vector<StoreProblem> heard;
    GameOptions options;
    options.playerStore = true;
    options.events = &events;
    // The game holds a pointer to events and a callback into heard, so both are declared before it
    // and outlive it.
    options.onStoreProblem = [&](const StoreNotice& notice) { heard.push_back(notice.what); };
    Game game(options);
    game.RunFrame();
    // A second frame would show up a notice that is repeated on each frame.
    game.RunFrame();
    EXPECT_EQ(heard, std::vector{StoreProblem::MemoryOnly});
    ASSERT_FALSE(events.lines.empty());
    // The problem has to be the first event of the run, ahead of anything the frames report.
    EXPECT_EQ(events.lines.front().rfind(R"(store_problem "what":"memory_only","text":"Your progress)", 0),
              0u)
        << events.lines.front();
    EXPECT_FALSE(game.storeInUse());
}

TEST(GameStore, ARunOfTestsOrScenariosInMemorySaysNothing) {
    std::vector<StoreProblem> heard;
    // playerStore keeps its default here, and that is the only setting that separates this silent
    // run from the one above.
    GameOptions options;
    options.onStoreProblem = [&](const StoreNotice& notice) { heard.push_back(notice.what); };
    Game game(options);
    game.RunFrame();
    EXPECT_TRUE(heard.empty());
}

}  // namespace
}  // namespace hg
