#pragma once
// The one way the game reads a TOML file: the file is read with a size limit, its nesting is checked
// before the parser sees it (a deep file would overflow the parser's stack), and the typed getters
// keep the first fault as "FILE:LINE: KEY: what". Every loader of data/ goes through here.
#include <toml++/toml.h>

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace hg {

// No data file of the game comes near these.
constexpr size_t kMaxTomlBytes = 1024 * 1024;
// Levels of dotted key parts, table header parts, inline tables and arrays at any one place.
constexpr int kMaxTomlDepth = 64;

// The text of a file, or why it could not be had ("PATH: cannot open the NOUN" ...). `noun` names
// the kind of file in messages: "configuration file", "level file", "vehicle table".
struct TomlText {
    std::string text;
    std::string error;
    bool ok() const { return error.empty(); }
};
TomlText ReadTomlFile(const std::string& path, std::string_view noun);

// Empty when the text is within the limits, else "SOURCE[:LINE]: what is too large".
std::string CheckTomlLimits(std::string_view text, std::string_view source);

// The parsed document, or the first fault of the text ("SOURCE:LINE: what").
struct TomlDocument {
    toml::table root;
    std::string error;
    bool ok() const { return error.empty(); }
};
TomlDocument ParseToml(std::string_view text, const std::string& source);

// An inclusive range for the typed getters.
template <class T>
struct Range {
    T lo, hi;
};

// Typed values out of one parsed document. The first fault is kept; later ones are ignored, so a
// loader can read on and check `failed()` once at the end.
class TomlReader {
  public:
    explicit TomlReader(std::string source) : source_(std::move(source)) {}

    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& source() const { return source_; }

    // Records "SOURCE[:LINE]: KEY: what" unless a fault was recorded before; the line is `near`'s.
    void Fail(const toml::node* near, std::string_view key, std::string_view what);

    // The key's own node when it is there, else its table (for the line number of a message).
    static const toml::node* Near(const toml::table& t, std::string_view key);
    // "PATH.KEY", or KEY at the top.
    static std::string Join(std::string_view path, std::string_view key);

    // A key the format does not know is a typing error (or a key under the wrong table).
    void OnlyKeys(const toml::table& t, std::string_view path, std::initializer_list<std::string_view> known);

    // The getters: absent keys give nullopt without a fault; a present value of the wrong kind or
    // out of range is a fault ("expected ..." or "out of range (LO to HI)") and gives nullopt.
    const toml::table* OptionalTable(const toml::table& t, std::string_view key, std::string_view path,
                                     std::string_view expected = "expected a table");
    const toml::array* OptionalArray(const toml::table& t, std::string_view key, std::string_view path,
                                     std::string_view expected);
    std::optional<std::string> OptionalText(const toml::table& t, std::string_view key, std::string_view path,
                                            std::string_view expected = "expected a text");
    std::optional<bool> OptionalBool(const toml::table& t, std::string_view key, std::string_view path);
    std::optional<double> OptionalNumber(const toml::table& t, std::string_view key, std::string_view path,
                                         Range<double> range);
    std::optional<int64_t> OptionalInteger(const toml::table& t, std::string_view key, std::string_view path,
                                           Range<int64_t> range);
    // A finite number of any TOML kind (integer or float), checked against `range`.
    std::optional<double> NumberOf(const toml::node& n, std::string_view path, Range<double> range,
                                   std::string_view expected = "expected a number");

    // Faults with "missing key" when the key is absent.
    const toml::table* RequiredTable(const toml::table& t, std::string_view key, std::string_view path);
    const toml::node* Required(const toml::table& t, std::string_view key, std::string_view path);

  private:
    std::string source_;
    std::string error_;
};

}  // namespace hg
