#pragma once
// The readable demo: a built-in scenario that plays the game without a window (start, the menu, the
// garage, a level, the pause menu, back home) and tells what happens, one sentence a line.
#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "platform/core/events.h"

namespace hg {

struct DemoOptions {
    int level = 1;
    // Empty: a fresh store in memory, so the demo never touches the player's progress.
    std::string storePath;
    double fps = 60.0;
    uint64_t seed = 1;
};

// One step of the demo: what the player does (empty for plain waiting) and the scenario command.
struct DemoStep {
    std::string caption;
    std::string command;
};

std::vector<DemoStep> DemoSteps(int level);

// Plays the demo and writes its story to `out`, ending with a one-line summary. Returns 0, or 2
// when a step could not run.
int RunDemo(const DemoOptions& options, std::ostream& out);

// Turns engine events into sentences: "[  1.00 s] screen: MainScene".
class StoryEventSink : public EventSink {
  public:
    explicit StoryEventSink(std::ostream& out) : out_(out) {}
    void OnEvent(std::string_view ev, const std::string& fields) override;
    // A line of the story at the current time.
    void Tell(const std::string& sentence);
    // "demo over after 12.00 s: ..." from what was seen.
    std::string Summary() const;

  private:
    std::string Sentence(std::string_view ev, const std::map<std::string, std::string>& f);
    std::ostream& out_;
    std::vector<std::string> screens_;
    int advertisements_ = 0;
    int ignoredPresses_ = 0;
    int errors_ = 0;
    std::string coins_ = "0";
};

// The fields of an event body ("\"name\":\"x\",\"value\":3") as texts, strings unescaped.
std::map<std::string, std::string> ReadEventFields(std::string_view body);

}  // namespace hg
