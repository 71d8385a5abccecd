/*
 * Reads TOML under limits on size and nesting, and offers typed lookups that report faults as
 * text. ReadTomlFile brings in the bytes, ParseToml checks the limits before it lets the parser
 * run, and TomlReader then takes values out of the tree. The lookups share one error slot through
 * Fail, and the first fault stays in it. A caller can therefore make many lookups in a row and ask
 * once at the end whether one failed.
 */
#include "platform/data/toml_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace hg {

namespace {

// %g drops trailing zeros, so a bound shows as "16000" and not "16000.000000" as std::to_string
// would write it.
std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Walks the text as the parser would see its structure, without parsing values: strings and
// comments are skipped, brackets and braces nest, and dots between separators deepen a key.
class NestingScan {
  public:
    explicit NestingScan(std::string_view text) : text_(text) {}

    // The first line where the nesting goes past `limit`, or 0.
    size_t FirstLineDeeperThan(int limit) {
        // Depth is the open brackets plus the dots of the current key. In `[a.b.c]` the bracket
        // gives 1 and the two dots bring it to 3.
        for (pos_ = 0; pos_ < text_.size(); ++pos_) {
            char c = text_[pos_];
            if (c == '\n') {
                ++line_;
                dots_ = 0;
            } else if (c == '#') {
                SkipComment();
            } else if (c == '"' || c == '\'') {
                SkipString(c);
            } else if (c == '[' || c == '{') {
                ++open_;
                // A new key or value begins inside the bracket, so the dots before it no longer
                // count.
                dots_ = 0;
            } else if (c == ']' || c == '}') {
                // Held at 0, since a stray closing bracket would otherwise push the count negative
                // and hide real nesting further on.
                open_ = std::max(0, open_ - 1);
                dots_ = 0;
            } else if (c == '=' || c == ',') {
                dots_ = 0;
            } else if (c == '.') {
                // A decimal point counts as well, so 1.5 adds one until the next separator,
                // bracket or line end.
                ++dots_;
            }
            // Tested after each step, so the scan ends at the first place past the limit. Lines
            // count from 1, which leaves 0 free to mean none.
            if (open_ + dots_ > limit) return line_;
        }
        return 0;
    }

  private:
    // Stops just before the newline, so that the main loop sees it, counts the line and resets the
    // dots.
    void SkipComment() {
        while (pos_ + 1 < text_.size() && text_[pos_ + 1] != '\n') ++pos_;
    }

    // Leaves pos_ on the closing quote (or the end); counts the lines inside.
    void SkipString(char quote) {
        // Three quotes in a row open a string that may span lines. An empty "" does not match this
        // and closes at its second quote.
        const bool multi = text_.substr(pos_, 3) == std::string(3, quote);
        pos_ += multi ? 3 : 1;
        for (; pos_ < text_.size(); ++pos_) {
            char c = text_[pos_];
            if (c == '\n') {
                ++line_;
                if (!multi) return;  // the parser reports the unclosed string
            } else if (c == '\\' && quote == '"') {
                // Skips the escaped character, so \" does not end the string. Single-quoted
                // strings have no escapes in TOML, hence the test on the quote. An escaped newline
                // still has to be counted.
                ++pos_;
                if (pos_ < text_.size() && text_[pos_] == '\n') ++line_;
            } else if (c == quote && (!multi || text_.substr(pos_, 3) == std::string(3, quote))) {
                // Moves to the last of the three closing quotes; the caller's loop then steps past
                // it.
                if (multi) pos_ += 2;
                return;
            }
        }
    }

    // A view, so the text must outlive the scan.
    std::string_view text_;
    size_t pos_ = 0;
    size_t line_ = 1;
    int open_ = 0;
    // Dots seen since the last separator, bracket or line end.
    int dots_ = 0;
};

}  // namespace

TomlText ReadTomlFile(const std::string& path, std::string_view noun) {
    TomlText out;
    const std::string what(noun);
    std::error_code ignored;
    // Opening a folder can succeed on some platforms and fail only on reading, so it is caught
    // beforehand with a clearer message. The error_code overload does not throw; a path that does
    // not exist gives false and fails at the open below.
    if (std::filesystem::is_directory(path, ignored)) {
        out.error = path + ": is a folder, not a " + what;
        return out;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        out.error = path + ": cannot open the " + what;
        return out;
    }
    // One byte past the limit is enough to know; an endless file (/dev/zero) is never read whole.
    std::string text(kMaxTomlBytes + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Reaching the end before the buffer is full sets the eof and fail bits, which is normal for a
    // file within the limit. Only the bad bit means a real read error.
    if (file.bad()) {
        out.error = path + ": cannot read the " + what;
        return out;
    }
    // Cuts the buffer to the bytes that arrived. The extra byte survives only when the file
    // exceeds the limit, so a file of exactly kMaxTomlBytes passes.
    text.resize(static_cast<size_t>(file.gcount()));
    if (text.size() > kMaxTomlBytes) {
        out.error = path + ": too large for a " + what + " (more than 1 MiB)";
        return out;
    }
    out.text = std::move(text);
    return out;
}

std::string CheckTomlLimits(std::string_view text, std::string_view source) {
    // ReadTomlFile makes the same test, but text can also arrive here straight from memory.
    if (text.size() > kMaxTomlBytes) return std::string(source) + ": too large (more than 1 MiB)";
    if (size_t line = NestingScan(text).FirstLineDeeperThan(kMaxTomlDepth))
        return std::string(source) + ":" + std::to_string(line) + ": nested more than " +
               std::to_string(kMaxTomlDepth) + " levels deep (dotted keys, tables or arrays)";
    return {};
}

TomlDocument ParseToml(std::string_view text, const std::string& source) {
    TomlDocument out;
    // Must come before the parse, so that text past the limits never reaches the parser.
    out.error = CheckTomlLimits(text, source);
    if (!out.ok()) return out;
    try {
        out.root = toml::parse(text, source);
    } catch (const toml::parse_error& e) {
        out.error =
            source + ":" + std::to_string(e.source().begin.line) + ": " + std::string(e.description());
    }
    return out;
}

void TomlReader::Fail(const toml::node* near, std::string_view key, std::string_view what) {
    if (failed()) return;
    std::string where = source_;
    // The line is left out when there is no node or its position is unknown. With it, a message
    // reads like "level03.toml:12: terrain.size: missing key".
    if (near && near->source().begin.line > 0) where += ":" + std::to_string(near->source().begin.line);
    error_ = where + ": " + std::string(key) + ": " + std::string(what);
}

const toml::node* TomlReader::Near(const toml::table& t, std::string_view key) {
    // An absent key has no position, so the enclosing table stands in for it.
    const toml::node* n = t.get(key);
    return n ? n : &t;
}

std::string TomlReader::Join(std::string_view path, std::string_view key) {
    // "terrain" and "size" give "terrain.size"; at the top level, where the path is empty, the key
    // stands alone.
    return path.empty() ? std::string(key) : std::string(path) + "." + std::string(key);
}

void TomlReader::OnlyKeys(const toml::table& t, std::string_view path,
                          std::initializer_list<std::string_view> known) {
    // Entries come in key order, not file order, so of several unknown keys the alphabetically
    // first is reported.
    for (const auto& [key, node] : t) {
        if (std::find(known.begin(), known.end(), key.str()) != known.end()) continue;
        Fail(&node, Join(path, key.str()), "unknown key");
        return;
    }
}

const toml::table* TomlReader::OptionalTable(const toml::table& t, std::string_view key,
                                             std::string_view path, std::string_view expected) {
    const toml::node* n = t.get(key);
    if (!n) return nullptr;
    if (!n->is_table()) Fail(n, path, expected);
    // Null for an absent key and for a wrong type alike; only the second records a failure, so
    // failed() tells them apart.
    return n->as_table();
}

const toml::array* TomlReader::OptionalArray(const toml::table& t, std::string_view key,
                                             std::string_view path, std::string_view expected) {
    const toml::node* n = t.get(key);
    if (!n) return nullptr;
    if (!n->is_array()) Fail(n, path, expected);
    // Null covers both absence and a wrong type here too, and only the latter is a failure.
    return n->as_array();
}

std::optional<std::string> TomlReader::OptionalText(const toml::table& t, std::string_view key,
                                                    std::string_view path, std::string_view expected) {
    const toml::node* n = t.get(key);
    if (!n) return std::nullopt;
    if (!n->is_string()) {
        // The caller words the message, because it knows which texts it accepts.
        Fail(n, path, expected);
        return std::nullopt;
    }
    return n->as_string()->get();
}

std::optional<bool> TomlReader::OptionalBool(const toml::table& t, std::string_view key,
                                             std::string_view path) {
    const toml::node* n = t.get(key);
    if (!n) return std::nullopt;
    // Strict on type: 1 and "true" are refused.
    if (!n->is_boolean()) {
        Fail(n, path, "expected true or false");
        return std::nullopt;
    }
    return n->as_boolean()->get();
}

std::optional<double> TomlReader::NumberOf(const toml::node& n, std::string_view path, Range<double> range,
                                           std::string_view expected) {
    std::optional<double> v = n.value<double>();
    // TOML allows inf and nan as floats. A nan would slip through the range test below, as each
    // comparison with it is false.
    if (!v || !std::isfinite(*v)) {
        Fail(&n, path, expected);
        return std::nullopt;
    }
    // Both bounds are allowed values.
    if (*v < range.lo || *v > range.hi) {
        Fail(&n, path, "out of range (" + Number(range.lo) + " to " + Number(range.hi) + ")");
        return std::nullopt;
    }
    return v;
}

std::optional<double> TomlReader::OptionalNumber(const toml::table& t, std::string_view key,
                                                 std::string_view path, Range<double> range) {
    const toml::node* n = t.get(key);
    if (!n) return std::nullopt;
    return NumberOf(*n, path, range);
}

std::optional<int64_t> TomlReader::OptionalInteger(const toml::table& t, std::string_view key,
                                                   std::string_view path, Range<int64_t> range) {
    const toml::node* n = t.get(key);
    if (!n) return std::nullopt;
    // A float is refused even when whole, so 3.0 fails here although NumberOf would take 3 as a
    // number.
    if (!n->is_integer()) {
        Fail(n, path, "expected an integer");
        return std::nullopt;
    }
    int64_t v = n->as_integer()->get();
    if (v < range.lo || v > range.hi) {
        Fail(n, path, "out of range (" + std::to_string(range.lo) + " to " + std::to_string(range.hi) + ")");
        return std::nullopt;
    }
    return v;
}

const toml::node* TomlReader::Required(const toml::table& t, std::string_view key, std::string_view path) {
    const toml::node* n = t.get(key);
    // Reported at the line of the table that lacks the key.
    if (!n) Fail(&t, path, "missing key");
    return n;
}

// Unlike OptionalTable, absence is a failure here, so a null result always comes with a recorded
// failure.
const toml::table* TomlReader::RequiredTable(const toml::table& t, std::string_view key,
                                             std::string_view path) {
    const toml::node* n = t.get(key);
    if (!n) {
        Fail(&t, path, "missing table");
        return nullptr;
    }
    if (!n->is_table()) {
        Fail(n, path, "expected a table");
        return nullptr;
    }
    return n->as_table();
}

}  // namespace hg
