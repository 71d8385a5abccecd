// Reading one scenario line into a command. Every check happens here, before anything runs.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>

#include "app/automation/scenario.h"
#include "platform/core/decimal.h"

namespace hg {

namespace {

using Words = std::vector<ScenarioWord>;

std::string Quote(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}

// A whole number in decimal with an optional minus sign, nothing else.
bool ParseWhole(std::string_view text, int64_t& out) {
    if (text.empty()) return false;
    // from_chars takes no leading space or plus sign and reports a value beyond 64 bits as an
    // error. It also stops quietly at the first foreign character, so 12x yields 12 with end at
    // the x; comparing end with the end of the text rejects that. Callers may use out only after
    // true.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// A finite decimal number ("1", "-0.5", "2e3"), nothing else.
bool ParseReal(std::string_view text, double& out) {
    if (text.empty()) return false;
    double value = 0;
    // The finite check keeps infinity and NaN out of commands, so the range comparisons in the
    // handlers behave as written. A failed read leaves out untouched.
    if (!ReadDecimal(text, value) || !std::isfinite(value)) return false;
    out = value;
    return true;
}

// Reads the quoted word that starts at line[i] (the opening quote); i ends past the closing quote.
bool ReadQuoted(std::string_view line, size_t& i, std::string& text, std::string& error) {
    for (++i; i < line.size(); ++i) {
        char c = line[i];
        if (c == '"') {
            // Stepping past the closing quote first lets the caller resume at the separator. The
            // check behind it refuses "a"b, which would otherwise split into two words with no
            // space between them.
            ++i;
            if (i < line.size() && !IsSpace(line[i])) {
                error = "a quoted word must be followed by a space";
                return false;
            }
            return true;
        }
        // The escaped character is taken here and never reaches the closing-quote test above. A
        // backslash before anything else stays in the text, so "a\n" holds a backslash and the
        // letter n, not a line break.
        if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) c = line[++i];
        text += c;
    }
    error = "a quote is not closed";
    return false;
}

// Builds the command of one command word from its arguments, or sets the error.
class LineParser {
  public:
    explicit LineParser(ParsedLine& result) : result_(result) {}

    void Parse(const std::string& verb, const Words& args) {
        using Handler = void (LineParser::*)(const Words&);
        // Built once and shared by all lines. A new command needs an entry here, a handler, an
        // alternative in ScenarioCommand and a Do overload in the runner.
        static const std::map<std::string, Handler, std::less<>> kVerbs = {
            {"store", &LineParser::Store},       {"ads", &LineParser::Ads},
            {"start", &LineParser::Start},       {"frames", &LineParser::Frames},
            {"run", &LineParser::Run},           {"press", &LineParser::Press},
            {"call", &LineParser::Call},         {"slider", &LineParser::Slider},
            {"key", &LineParser::Key},           {"drive", &LineParser::Drive},
            {"teleport", &LineParser::Teleport}, {"dump", &LineParser::Dump},
            {"inspect", &LineParser::Inspect},   {"quit", &LineParser::Quit},
        };
        auto it = kVerbs.find(verb);
        if (it == kVerbs.end()) return Fail("unknown command " + Quote(verb));
        // Real and Axis put this in front of their messages, so it must be set before the handler
        // runs.
        verb_ = verb;
        (this->*(it->second))(args);
    }

  private:
    void Fail(std::string message) {
        // The first message wins, so the reported reason is the earliest check that failed.
        if (result_.error.empty()) result_.error = std::move(message);
    }
    void Usage(std::string_view usage) { Fail("usage: " + std::string(usage)); }
    void Set(ScenarioCommand command) {
        // A line that has already failed never gains a command, so a result does not carry both.
        if (result_.error.empty()) result_.command = std::move(command);
    }

    // Handlers call this before indexing their arguments; a wrong number of words answers with the
    // usage text instead of reading past the end.
    bool Count(const Words& args, size_t n, std::string_view usage) {
        if (args.size() == n) return true;
        Usage(usage);
        return false;
    }
    bool Real(const ScenarioWord& w, std::string_view what, double& out) {
        if (ParseReal(w.text, out)) return true;
        Fail(verb_ + ": " + std::string(what) + " " + Quote(w.text) + " is not a number");
        return false;
    }
    bool Axis(const ScenarioWord& w, std::string_view what, float& out) {
        double v = 0;
        if (!Real(w, what, v)) return false;
        // Tested on the double before narrowing, so a value just above 1 is refused even if it
        // would round to 1 as a float. Both ends are allowed.
        if (v < -1.0 || v > 1.0) {
            Fail(verb_ + ": " + std::string(what) + " " + w.text + " is outside -1 to 1");
            return false;
        }
        out = static_cast<float>(v);
        return true;
    }

    void Store(const Words& a) {
        if (!Count(a, 3, "store KEY int V | store KEY text V")) return;
        // A key can be empty only when it was written as "". An empty text value is accepted.
        if (a[0].text.empty()) return Fail("store: the key is empty");
        if (a[1].text == "text") return Set(StoreCommand{a[0].text, a[2].text});
        if (a[1].text != "int") return Fail("store: the type must be int or text, not " + Quote(a[1].text));
        int64_t v = 0;
        if (!ParseWhole(a[2].text, v)) return Fail("store: " + Quote(a[2].text) + " is not a whole number");
        // The number is read in 64 bits first so that one too large for the store gets its own
        // message: 2147483648 parses, then fails here, while 2147483647 passes.
        if (v < INT32_MIN || v > INT32_MAX) return Fail("store: " + a[2].text + " does not fit in 32 bits");
        Set(StoreCommand{a[0].text, static_cast<int32_t>(v)});
    }

    void Ads(const Words& a) {
        constexpr std::string_view kUsage =
            "ads OFFER fill|nofill | ads video.result failed|skipped|finished | ads primary.reward on|off";
        if (!Count(a, 2, kUsage)) return;
        const std::string& what = a[0].text;
        const std::string& setting = a[1].text;
        // The two settings that are not offers are tried first, because their second word is not
        // fill or nofill. Whatever remains must be an offer name.
        if (what == "video.result") {
            auto result = ParseShowResult(setting);
            if (!result)
                return Fail("ads: video.result must be failed, skipped or finished, not " + Quote(setting));
            return Set(AdsVideoResultCommand{*result});
        }
        if (what == "primary.reward") {
            if (setting != "on" && setting != "off")
                return Fail("ads: primary.reward must be on or off, not " + Quote(setting));
            return Set(AdsPrimaryRewardCommand{setting == "on"});
        }
        auto offer = ParseAdOffer(what);
        if (!offer)
            return Fail("ads: unknown offer " + Quote(what) +
                        " (one of primary.interstitial, primary.rewarded, video.default, video.rewarded, "
                        "cached.interstitial)");
        if (setting != "fill" && setting != "nofill")
            return Fail("ads: " + what + " must be fill or nofill, not " + Quote(setting));
        Set(AdsFillCommand{*offer, setting == "fill"});
    }

    void Start(const Words& a) {
        if (Count(a, 0, "start")) Set(StartCommand{});
    }

    void Frames(const Words& a) {
        if (!Count(a, 1, "frames N")) return;
        int64_t n = 0;
        if (!ParseWhole(a[0].text, n)) return Fail("frames: " + Quote(a[0].text) + " is not a whole number");
        // Zero is allowed: it starts the app without running a frame.
        if (n < 0) return Fail("frames: the count " + a[0].text + " is negative");
        Set(FramesCommand{n});
    }

    void Run(const Words& a) {
        if (!Count(a, 1, "run SECONDS")) return;
        double s = 0;
        if (!Real(a[0], "seconds", s)) return;
        if (s < 0) return Fail("run: the time " + a[0].text + " is negative");
        // Beyond this a run never ends; it is a typo, not a test.
        if (s > 1e7) return Fail("run: the time " + a[0].text + " is too long");
        // The time stays in seconds; the runner turns it into frames with the engine's frame rate.
        // At 60 frames a second, run 0.5 would give 30 frames.
        Set(RunCommand{s});
    }

    void Press(const Words& a) {
        if (Count(a, 1, "press NAME")) Set(PressCommand{a[0].text});
    }

    void Call(const Words& a) {
        if (a.empty()) return Usage("call TYPE.OPERATION [ARG...]");
        const std::string& target = a[0].text;
        // The first dot separates the two parts, so A.B.C means type A and operation B.C. A dot at
        // either end leaves one part empty and is refused.
        size_t dot = target.find('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == target.size())
            return Fail("call: " + Quote(target) + " is not TYPE.OPERATION");
        CallCommand c{target.substr(0, dot), target.substr(dot + 1), {}};
        // Argument cannot fail, since a word that fits no other type becomes text. Whether the
        // operation accepts these arguments is found out when the call runs.
        for (size_t i = 1; i < a.size(); ++i) c.args.push_back(Argument(a[i]));
        Set(std::move(c));
    }

    // A quoted word is always text; a bare one is an integer, a number, true/false or else text.
    static ScriptArg Argument(const ScenarioWord& w) {
        if (w.quoted) return w.text;
        int64_t i = 0;
        // Whole numbers are tried before real ones because 3 would pass as both: 3 becomes an
        // integer and 3.0 a double. A whole number too large for 64 bits fails here and is taken
        // as a double.
        if (ParseWhole(w.text, i)) return i;
        double d = 0;
        if (ParseReal(w.text, d)) return d;
        if (w.text == "true") return true;
        if (w.text == "false") return false;
        return w.text;
    }

    void Slider(const Words& a) {
        if (!Count(a, 2, "slider NAME V")) return;
        double v = 0;
        if (Real(a[1], "value", v)) Set(SliderCommand{a[0].text, static_cast<float>(v)});
    }

    void Key(const Words& a) {
        if (!Count(a, 1, "key back")) return;
        if (a[0].text != "back") return Fail("key: unknown key " + Quote(a[0].text) + " (only back)");
        Set(BackKeyCommand{});
    }

    void Drive(const Words& a) {
        if (!Count(a, 3, "drive THROTTLE STEER BRAKE")) return;
        DriveCommand c{};
        // The checks stop at the first bad axis, and the command is set only when all three have
        // been read, so a partly filled one never gets out.
        if (Axis(a[0], "throttle", c.throttle) && Axis(a[1], "steer", c.steer) &&
            Axis(a[2], "brake", c.brake))
            Set(c);
    }

    void Teleport(const Words& a) {
        if (a.size() != 4 && a.size() != 5) return Usage("teleport NAME X Y Z [YAW]");
        double x = 0, y = 0, z = 0, yaw = 0;
        if (!Real(a[1], "x", x) || !Real(a[2], "y", y) || !Real(a[3], "z", z)) return;
        TeleportCommand c{
            a[0].text, Vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)), {}};
        if (a.size() == 5) {
            if (!Real(a[4], "yaw", yaw)) return;
            // Set only when the fifth word is present; an empty yawDeg makes the runner keep the
            // object's heading, which a yaw of 0 would not.
            c.yawDeg = static_cast<float>(yaw);
        }
        Set(std::move(c));
    }

    void Dump(const Words& a) {
        if (Count(a, 0, "dump")) Set(DumpCommand{});
    }

    void Inspect(const Words& a) {
        if (Count(a, 1, "inspect NAME")) Set(InspectCommand{a[0].text});
    }

    void Quit(const Words& a) {
        if (Count(a, 0, "quit")) Set(QuitCommand{});
    }

    ParsedLine& result_;
    std::string verb_;
};

}  // namespace

// Each pass skips one blank or consumes one whole word, with i always left at the next unread
// character. On failure, words still holds those read before the bad one, so callers must check
// the result before using them.
bool SplitScenarioWords(std::string_view line, std::vector<ScenarioWord>& words, std::string& error) {
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        if (IsSpace(line[i])) {
            ++i;
            continue;
        }
        ScenarioWord word;
        if (line[i] == '"') {
            word.quoted = true;
            if (!ReadQuoted(line, i, word.text, error)) return false;
        } else {
            while (i < line.size() && !IsSpace(line[i])) {
                // A bare word runs to the next blank, so a quote met here is in its middle or at
                // its end, as in ab"c".
                if (line[i] == '"') {
                    error = "a quote inside a word (put the whole word in quotes)";
                    return false;
                }
                word.text += line[i++];
            }
        }
        words.push_back(std::move(word));
    }
    return true;
}

ParsedLine ParseScenarioLine(std::string_view line) {
    ParsedLine result;
    // Files written on other systems may end their lines with a carriage return.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    size_t first = line.find_first_not_of(" \t");
    // The result has neither command nor error, and the runner moves on to the next line. A #
    // counts as a comment only as the first character after blanks; later in a line it is ordinary
    // text.
    if (first == std::string_view::npos || line[first] == '#') return result;
    std::vector<ScenarioWord> words;
    if (!SplitScenarioWords(line, words, result.error)) return result;
    // Past the blank-line check a successful split yields at least one word, so words[0] exists.
    // Dropping it lets the handlers count their arguments from zero.
    std::vector<ScenarioWord> args(words.begin() + 1, words.end());
    LineParser(result).Parse(words[0].text, args);
    return result;
}

}  // namespace hg
