/*
 * Plays a scripted session of button presses and driving, and retells what the game does as timed
 * sentences. Each step's command is parsed and executed by the scenario runner, while the game
 * sends its events to the story sink. The sink splits an event's fields, words a sentence and
 * updates its tallies along the way, and the closing summary is built from those tallies. The
 * summary is therefore told last, after the game has shut down.
 */
#include "app/robot/demo.h"

#include <cstdio>
#include <cstdlib>
#include <ostream>

#include "app/automation/scenario.h"
#include "app/game.h"
#include "platform/core/engine.h"

namespace hg {

namespace {

// Reads a JSON string starting at body[i] (the opening quote); i ends past the closing quote.
std::string ReadString(std::string_view body, size_t& i) {
    std::string out;
    for (++i; i < body.size() && body[i] != '"'; ++i) {
        char c = body[i];
        // The character after a backslash is taken whatever it is, so an escaped quote doesn't end
        // the string. Quotes, slashes and backslashes stand for themselves through the last
        // branch.
        if (c == '\\' && i + 1 < body.size()) {
            char e = body[++i];
            if (e == 'n')
                c = '\n';
            else if (e == 't')
                c = '\t';
            else if (e == 'r')
                c = '\r';
            else if (e == 'u' && i + 4 < body.size()) {
                c = static_cast<char>(std::stoi(std::string(body.substr(i + 1, 4)), nullptr, 16));
                i += 4;
            } else
                c = e;
        }
        out += c;
    }
    // For a string without a closing quote this puts i beyond the end, so callers compare i with
    // the size before reading on.
    ++i;
    return out;
}

// Reads a bare value (number, true, false, null, or a nested array) up to the next top-level comma.
std::string ReadBare(std::string_view body, size_t& i) {
    // Commas inside brackets belong to the value: from [1,2],"b":3 it returns [1,2] and leaves i
    // on the comma after it.
    size_t start = i;
    int depth = 0;
    for (; i < body.size(); ++i) {
        char c = body[i];
        if (c == '[' || c == '{') ++depth;
        if (c == ']' || c == '}') --depth;
        if (c == ',' && depth <= 0) break;
    }
    return std::string(body.substr(start, i - start));
}

std::string Clock(double seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "[%6.2f s] ", seconds);
    return buf;
}

// "primary.interstitial.show" -> "primary interstitial"
std::string AdKind(std::string call) {
    // The call must end in ".show", since five characters are cut unseen; Sentence checks that
    // first.
    call.erase(call.size() - std::string_view(".show").size());
    for (char& c : call)
        if (c == '.') c = ' ';
    return call;
}

// "0.0001" rather than the stream's "1e-04".
std::string Factor(const std::string& number) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g x", std::strtod(number.c_str(), nullptr));
    return buf;
}

// The length is compared first because the subtraction is unsigned and would wrap for a shorter
// text.
bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

// Values come back as text whatever their JSON type, so true and "true" look the same. If a key
// occurs twice, the later value wins.
std::map<std::string, std::string> ReadEventFields(std::string_view body) {
    std::map<std::string, std::string> fields;
    size_t i = 0;
    while (i < body.size()) {
        // Steps over commas and spaces between fields until the next key opens.
        if (body[i] != '"') {
            ++i;
            continue;
        }
        std::string key = ReadString(body, i);
        // A key without a colon right behind it ends the reading; the fields found so far are
        // kept.
        if (i >= body.size() || body[i] != ':') break;
        ++i;
        fields[key] = (i < body.size() && body[i] == '"') ? ReadString(body, i) : ReadBare(body, i);
    }
    return fields;
}

std::vector<DemoStep> DemoSteps(int level) {
    const std::string levelButton = "Level" + std::to_string(level);
    // A step with an empty caption runs without a sentence. Every press and drive is followed by a
    // `run`, so the game moves on before the next command. The drive numbers are throttle,
    // steering and brake, with negative steering to the left.
    return {
        // The simulated network has an interstitial to show whenever the game asks for one.
        {"", "ads primary.interstitial fill"},
        {"starts the app", "start"},
        {"", "run 1.5"},
        {"opens the garage", "press OnMainPlayButton"},
        {"", "run 1"},
        {"looks at the next truck", "press TruckNext"},
        {"", "run 1"},
        {"goes back to the first truck", "press TruckPrev"},
        {"", "run 1"},
        {"takes the truck", "press PlayButtonTruck"},
        {"", "run 1"},
        {"looks at the next trailer", "press TrailerNext"},
        {"", "run 1"},
        {"goes back to the first trailer", "press TrailerPrev"},
        {"", "run 1"},
        {"takes the trailer", "press PlayButtonT"},
        {"", "run 1"},
        {"picks level " + std::to_string(level), "press " + levelButton},
        {"", "run 4"},
        {"drives off", "drive 1 0 0"},
        {"", "run 4"},
        {"steers to the left", "drive 0.6 -0.5 0"},
        {"", "run 2"},
        {"brakes", "drive 0 0 1"},
        {"", "run 2"},
        {"pauses the level", "press OnPause"},
        {"", "run 2"},
        {"resumes", "press OnResume"},
        {"", "run 1"},
        {"goes back to the menu", "press OnHome"},
        {"", "run 3.5"},
        {"closes the app", "quit"},
    };
}

void StoryEventSink::Tell(const std::string& sentence) {
    // Without a current engine there is no clock to read, so the sentence is stamped 0.
    double now = Engine::HasCurrent() ? Engine::Current().realTime() : 0.0;
    out_ << Clock(now) << sentence << '\n';
}

void StoryEventSink::OnEvent(std::string_view ev, const std::string& fields) {
    std::string sentence = Sentence(ev, ReadEventFields(fields));
    // An empty sentence marks an event not worth telling.
    if (!sentence.empty()) Tell(sentence);
}

// Words one event and also counts it, so it has to be called exactly once per event or the
// summary's numbers drift.
std::string StoryEventSink::Sentence(std::string_view ev, const std::map<std::string, std::string>& f) {
    auto field = [&](const char* key) {
        auto it = f.find(key);
        // A missing field reads as empty text, which leaves a gap in the sentence rather than
        // stopping the demo.
        return it == f.end() ? std::string() : it->second;
    };
    if (ev == "scene") {
        screens_.push_back(field("name"));
        return "screen: " + field("name");
    }
    if (ev == "log") {
        // Here `level` is the severity of the log line, not a level of the game.
        if (field("level") != "error") return "log: " + field("text");
        ++errors_;
        return "error: " + field("text");
    }
    if (ev == "store") {
        if (field("key") != "TotalMoney") return "saved " + field("key") + " = " + field("value");
        // Kept as text and overwritten at each save, so the summary shows the last amount stored.
        coins_ = field("value");
        return "coins: " + coins_;
    }
    if (ev == "ad") {
        const std::string call = field("call");
        if (call == "primary.banner.show") return "banner shown";
        if (call == "primary.banner.hide") return "banner hidden";
        // Banner calls are dealt with above because a banner's show ends the same way and would be
        // counted as an advertisement. Other ad calls stay silent.
        if (!EndsWith(call, ".show")) return {};
        ++advertisements_;
        return "advertisement shown: " + AdKind(call);
    }
    if (ev == "sound") return "sound: " + field("name");
    if (ev == "link") return "link opened: " + field("url");
    if (ev == "quit") return "the app closes";
    if (ev == "time_scale") return "time runs at " + Factor(field("value"));
    if (ev == "audio_pause") return field("value") == "true" ? "sound paused" : "sound resumed";
    if (ev == "press_ignored") {
        ++ignoredPresses_;
        return "button " + field("name") + " did nothing (" + field("why") + ")";
    }
    // An event without wording of its own is told by its bare name, so it still shows up in the
    // story.
    return std::string(ev);
}

std::string StoryEventSink::Summary() const {
    char head[64];
    double now = Engine::HasCurrent() ? Engine::Current().realTime() : 0.0;
    std::snprintf(head, sizeof head, "demo over after %.2f s: ", now);
    std::string screens;
    // Joins the screens in order of appearance, repeats included, as in "A > B > A".
    for (const std::string& s : screens_) screens += (screens.empty() ? "" : " > ") + s;
    if (screens.empty()) screens = "none";
    return std::string(head) + "screens " + screens + "; coins " + coins_ + "; " +
           std::to_string(advertisements_) + " advertisement(s); " + std::to_string(ignoredPresses_) +
           " button(s) not ready; " + std::to_string(errors_) + " error line(s)";
}

int RunDemo(const DemoOptions& options, std::ostream& out) {
    // Declared before the game so that it is destroyed after it; the game keeps a pointer to this
    // sink for its events.
    StoryEventSink story(out);
    GameOptions game;
    game.fps = options.fps;
    game.storePath = options.storePath;
    game.seed = options.seed;
    game.events = &story;
    Game app(std::move(game));
    ScenarioRunner runner(app, out);
    for (const DemoStep& step : DemoSteps(options.level)) {
        // Once the runner has ended, the remaining steps are dropped without counting as a
        // failure.
        if (runner.ended()) break;
        if (!step.caption.empty()) story.Tell("player " + step.caption);
        ParsedLine line = ParseScenarioLine(step.command);
        // Parse errors and execution errors share one string. A line that parses but holds no
        // command leaves it empty and counts as done.
        std::string error = line.ok() && line.command ? runner.Execute(*line.command) : line.error;
        if (!error.empty()) {
            story.Tell("the demo stops: " + error);
            // A failed step ends the demo at once, with no summary and its own exit code.
            return 2;
        }
    }
    // Shut down before summing up, so events sent while closing are still in the tallies.
    app.Shutdown();
    story.Tell(story.Summary());
    out.flush();
    return 0;
}

}  // namespace hg
