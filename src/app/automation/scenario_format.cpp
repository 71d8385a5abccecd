// Writing scenario commands as lines that the scenario reader turns back into the same commands.
#include "app/automation/scenario_format.h"

#include <cmath>
#include <type_traits>

#include "platform/core/decimal.h"

namespace hg {

namespace {

// A bare word ends at a space or tab and may not contain a quote, so those three characters force
// quotes. A backslash does not, because the reader takes it literally in a bare word.
bool NeedsQuotes(std::string_view text) {
    // Written bare, an empty text would leave no word at all, and the words after it would move up
    // one place.
    if (text.empty()) return true;
    for (char c : text)
        if (c == ' ' || c == '\t' || c == '"') return true;
    return false;
}

std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        // These are the two characters the reader unescapes inside quotes: the text a\b"c is
        // written as "a\\b\"c".
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// A bare word of a call is read as a number or true/false when it looks like one.
bool ReadsAsNonText(std::string_view text) {
    if (text == "true" || text == "false") return true;
    double d = 0;
    return ReadDecimal(text, d);
}

// Bare true, 12 or 2.5 would come back as a boolean or a number, so text that looks like one gets
// quotes, which make the reader keep it as text. Text outside call arguments skips this step,
// since there the command fixes how each word is read.
std::string CallText(std::string_view text) {
    return ReadsAsNonText(text) ? Quoted(text) : ScenarioWordText(text);
}

std::string DoubleText(double d) {
    return ShortestText(d);
}

// The reader takes a double and narrows it to float: the shortest text is used when it comes back
// to the same float that way, the float's exact double value otherwise.
std::string FloatText(float f) {
    const std::string shortest = ShortestText(f);
    // Read back exactly as the scenario reader does.
    double back = 0;
    // For 0.1f the shortest text is 0.1, whose double narrows to 0.1f again, so it is kept. NaN
    // never compares equal and falls through, but Number has already marked that line unwritable.
    if (ReadDecimal(shortest, back) && static_cast<float>(back) == f) return shortest;
    return DoubleText(static_cast<double>(f));
}

// A real call argument must not read back as an integer.
std::string RealArgText(double d) {
    std::string text = DoubleText(d);
    // The value 5 gives the text 5, which would be read as an integer, so it becomes 5.0. A text
    // with an exponent, such as 1e+20, already fails the whole-number check and stays as it is.
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

std::string_view ShowResultText(ShowResult r) {
    switch (r) {
        case ShowResult::Failed:
            return "failed";
        case ShowResult::Skipped:
            return "skipped";
        case ShowResult::Finished:
            return "finished";
    }
    return "finished";
}

// Builds one line by appending words in the Add overload that matches the command. Both members
// only accumulate, so an instance serves a single Write. A value that no line can hold clears
// writable_ while words are still appended, and Write then discards the whole line.
class LineWriter {
  public:
    std::optional<std::string> Write(const ScenarioCommand& command) {
        std::visit([this](const auto& c) { Add(c); }, command);
        if (!writable_) return std::nullopt;
        return line_;
    }

  private:
    // Appends its argument without quoting, so it takes fixed words and finished text. Free text
    // goes through Text, or through CallText for a call argument.
    void Word(std::string_view w) {
        if (!line_.empty()) line_ += ' ';
        line_ += w;
    }
    void Text(std::string_view t) {
        if (t.find('\n') != std::string_view::npos) writable_ = false;
        Word(ScenarioWordText(t));
    }
    void Number(float f) {
        if (!std::isfinite(f)) writable_ = false;
        Word(FloatText(f));
    }

    void Add(const StoreCommand& c) {
        Word("store");
        Text(c.key);
        // The type word tells the reader how to take the last word, so the integer 12 and the text
        // 12 stay apart without quotes.
        if (const int32_t* i = std::get_if<int32_t>(&c.value)) {
            Word("int");
            Word(std::to_string(*i));
        } else {
            Word("text");
            Text(std::get<std::string>(c.value));
        }
    }
    void Add(const AdsFillCommand& c) {
        Word("ads");
        Word(AdOfferName(c.offer));
        Word(c.fill ? "fill" : "nofill");
    }
    void Add(const AdsVideoResultCommand& c) {
        Word("ads video.result");
        Word(ShowResultText(c.result));
    }
    void Add(const AdsPrimaryRewardCommand& c) {
        Word(c.on ? "ads primary.reward on" : "ads primary.reward off");
    }
    void Add(const StartCommand&) { Word("start"); }
    void Add(const FramesCommand& c) {
        Word("frames");
        Word(std::to_string(c.count));
    }
    void Add(const RunCommand& c) {
        if (!std::isfinite(c.seconds)) writable_ = false;
        Word("run");
        Word(DoubleText(c.seconds));
    }
    void Add(const PressCommand& c) {
        Word("press");
        Text(c.name);
    }
    void Add(const CallCommand& c) {
        Word("call");
        Text(c.type + "." + c.operation);
        // Visiting hands over the exact alternative, so an integer, a real number and a boolean
        // each reach their own Arg overload and keep their type when read back.
        for (const ScriptArg& arg : c.args) std::visit([this](const auto& a) { Arg(a); }, arg);
    }
    void Arg(int64_t i) { Word(std::to_string(i)); }
    void Arg(double d) {
        if (!std::isfinite(d)) writable_ = false;
        Word(RealArgText(d));
    }
    void Arg(bool b) { Word(b ? "true" : "false"); }
    void Arg(const std::string& s) {
        // Checked here because call text bypasses Text, which makes the same test.
        if (s.find('\n') != std::string::npos) writable_ = false;
        Word(CallText(s));
    }
    void Add(const SliderCommand& c) {
        Word("slider");
        Text(c.name);
        Number(c.value);
    }
    void Add(const BackKeyCommand&) { Word("key back"); }
    void Add(const DriveCommand& c) {
        Word("drive");
        Number(c.throttle);
        Number(c.steer);
        Number(c.brake);
    }
    void Add(const TeleportCommand& c) {
        Word("teleport");
        Text(c.name);
        Number(c.position.x);
        Number(c.position.y);
        Number(c.position.z);
        // Without a yaw the line has four arguments, and the reader then leaves yawDeg empty
        // instead of setting it to zero.
        if (c.yawDeg) Number(*c.yawDeg);
    }
    void Add(const DumpCommand&) { Word("dump"); }
    void Add(const InspectCommand& c) {
        Word("inspect");
        Text(c.name);
    }
    void Add(const QuitCommand&) { Word("quit"); }

    std::string line_;
    bool writable_ = true;
};

}  // namespace

std::string ScenarioWordText(std::string_view text) {
    return NeedsQuotes(text) ? Quoted(text) : std::string(text);
}

std::optional<std::string> FormatScenarioCommand(const ScenarioCommand& command) {
    return LineWriter().Write(command);
}

}  // namespace hg
