/*
 * Loads a TOML file over a set of default values and keeps the configuration in use behind Config
 * and SetConfig. LoadConfig reads the text, parses it and hands the root table to a ConfigReader,
 * which writes the values it finds straight into the defaults it was given. A reading step returns
 * false on a fault, so the chains of && stop at the first one and its message stays in the reader.
 * Loading installs nothing: a caller has to pass the loaded value to SetConfig itself.
 */
#include "platform/data/config.h"

#include <initializer_list>
#include <string_view>

#include "platform/core/run_setting.h"
#include "platform/data/toml_reader.h"

namespace hg {

namespace {

// Declared but not defined: as a template argument it only makes this RunSetting a type apart from
// one with another tag.
struct ConfigTag;
using RunConfig = RunSetting<ConfigTag, GameConfig>;

constexpr size_t kMenuTitles = 2;
constexpr size_t kLevelTitles = 16;

// Reads one configuration file into a GameConfig; the first problem found ends the reading with a
// message "FILE:LINE: KEY: what is wrong".
class ConfigReader {
  public:
    // `out` must already hold the defaults and must outlive the reader. Values go into it as they
    // are read, so after a failed Read it can hold a mix of defaults and file values.
    ConfigReader(const std::string& path, GameConfig& out) : reader_(path), out_(out) {}

    bool Read(const toml::table& root) { return OnlyKnownTables(root) && ReadAds(root) && ReadLinks(root); }
    const std::string& error() const { return reader_.error(); }

  private:
    bool Fail(const toml::node& where, std::string_view key, std::string_view what) {
        reader_.Fail(&where, key, what);
        return false;
    }

    // The file holds the two tables [ads] and [links] and nothing else (a misspelt [link] would
    // otherwise be dropped without a word).
    bool OnlyKnownTables(const toml::table& root) {
        for (auto&& [key, node] : root) {
            // Only the name is tested here: a plain `ads = 3` passes and is turned down later by
            // Section, which wants a table.
            if (key.str() == "ads" || key.str() == "links") continue;
            return Fail(node, key.str(),
                        node.is_table() ? "unknown table (the configuration has [ads] and [links])"
                                        : "unknown key (keys go under [ads] or [links])");
        }
        return true;
    }

    // A section is optional; when present it must be a table.
    bool Section(const toml::table& root, std::string_view name, const toml::table*& out) {
        // Absence is not a failure: `out` is then null while the result is true, so callers test
        // the pointer before they use it.
        out = reader_.OptionalTable(root, name, name, "must be a table, e.g. [" + std::string(name) + "]");
        return !reader_.failed();
    }

    bool OnlyKnownKeys(const toml::table& table, std::string_view section,
                       std::initializer_list<std::string_view> known) {
        reader_.OnlyKeys(table, section, known);
        return !reader_.failed();
    }

    static std::string Join(std::string_view section, std::string_view key) {
        return TomlReader::Join(section, key);
    }

    bool Text(const toml::table& table, std::string_view section, std::string_view key, std::string& out) {
        std::optional<std::string> text =
            reader_.OptionalText(table, key, Join(section, key), "must be text in double quotes");
        // A missing key leaves `out` as it was, which is how the defaults survive.
        if (text) out = std::move(*text);
        return !reader_.failed();
    }

    bool Link(const toml::table& table, std::string_view section, std::string_view key, std::string& out) {
        if (!Text(table, section, key, out)) return false;
        if (out.empty() || out.rfind("https://", 0) == 0 || out.rfind("http://", 0) == 0) return true;
        return Fail(*table.get(key), Join(section, key),
                    "must be an http or https link, not \"" + out + "\"");
    }

    // One of two words, stored as 0 for the first and 1 for the second.
    bool Choice(const toml::table& table, std::string_view section, std::string_view key,
                std::string_view first, std::string_view second, int& out) {
        std::string word;
        if (!Text(table, section, key, word)) return false;
        // `word` is empty both for a missing key and for "", so the table is asked again: a
        // missing key keeps the default in `out`, while "" goes on and fails as neither word.
        if (!table.get(key)) return true;
        if (word == first) {
            out = 0;
        } else if (word == second) {
            out = 1;
        } else {
            return Fail(*table.get(key), Join(section, key),
                        "must be \"" + std::string(first) + "\" or \"" + std::string(second) + "\", not \"" +
                            word + "\"");
        }
        return true;
    }

    bool ReadAds(const toml::table& root) {
        const toml::table* ads = nullptr;
        if (!Section(root, "ads", ads)) return false;
        if (!ads) return true;
        const toml::table& t = *ads;
        // Names are checked before values. A new key has to be added both to this list and to the
        // reads below, or a file that uses it is refused.
        return OnlyKnownKeys(
                   t, "ads",
                   {"app_id", "banner_id", "banner_id2", "interstitial_id", "rewarded_video_id",
                    "video_game_id", "banner_size", "banner_position", "banner_size2", "banner_position2"}) &&
               Text(t, "ads", "app_id", out_.primaryAppId) && Text(t, "ads", "banner_id", out_.BannerAdId) &&
               Text(t, "ads", "banner_id2", out_.BannerAdId2) &&
               Text(t, "ads", "interstitial_id", out_.InterstitialAdId) &&
               Text(t, "ads", "rewarded_video_id", out_.RewardedVideoId) &&
               Text(t, "ads", "video_game_id", out_.videoadid) &&
               Choice(t, "ads", "banner_size", "smart", "simple", out_.bannerSize) &&
               Choice(t, "ads", "banner_position", "top", "bottom", out_.bannerPosition) &&
               Choice(t, "ads", "banner_size2", "smart", "simple", out_.bannerSize2) &&
               Choice(t, "ads", "banner_position2", "top", "bottom", out_.bannerPosition2);
    }

    bool ReadLinks(const toml::table& root) {
        const toml::table* links = nullptr;
        if (!Section(root, "links", links)) return false;
        if (!links) return true;
        const toml::table& t = *links;
        return OnlyKnownKeys(t, "links",
                             {"rate_us", "more_games", "privacy_policy", "menu_titles", "level_titles"}) &&
               Link(t, "links", "rate_us", out_.rateUsUrl) &&
               Link(t, "links", "more_games", out_.moreGamesUrl) &&
               Link(t, "links", "privacy_policy", out_.privacyPolicyUrl) &&
               Titles(t, "menu_titles", kMenuTitles, out_.menuCrossPromo) &&
               Titles(t, "level_titles", kLevelTitles, out_.levelCrossPromo);
    }

    // A list of other titles, [[links.KEY]] with name and url each; when given, it has exactly `count`.
    bool Titles(const toml::table& links, std::string_view key, size_t count,
                std::vector<CrossPromoTitle>& out) {
        const toml::node* node = links.get(key);
        if (!node) return true;
        const std::string where = Join("links", key);
        const toml::array* list = node->as_array();
        if (!list) return Fail(*node, where, "must be a list of tables, e.g. [[" + where + "]]");
        if (list->size() != count)
            return Fail(
                *node, where,
                "must list " + std::to_string(count) + " titles, not " + std::to_string(list->size()));
        // Entries gather in a local list, so a given list replaces the default one as a whole
        // instead of adding to it.
        std::vector<CrossPromoTitle> titles;
        for (size_t i = 0; i < list->size(); ++i) {
            const toml::node& item = *list->get(i);
            // Messages count from 1: the first menu title is links.menu_titles[1].
            const std::string itemKey = where + "[" + std::to_string(i + 1) + "]";
            const toml::table* title = item.as_table();
            if (!title) return Fail(item, itemKey, "must be a table with name and url");
            CrossPromoTitle entry;
            if (!OnlyKnownKeys(*title, itemKey, {"name", "url"}) ||
                !Text(*title, itemKey, "name", entry.name) || !Link(*title, itemKey, "url", entry.url))
                return false;
            titles.push_back(std::move(entry));
        }
        out = std::move(titles);
        return true;
    }

    TomlReader reader_;
    GameConfig& out_;
};

}  // namespace

const GameConfig& Config() {
    return RunConfig::Get();
}

void SetConfig(GameConfig config) {
    RunConfig::Set(std::move(config));
}

ConfigLoadResult LoadConfig(const std::string& path, GameConfig defaults) {
    ConfigLoadResult out;
    // This copy is taken before the reader starts changing `defaults`, so the early returns below
    // hand back the untouched fallback with `ok` still false.
    out.config = defaults;
    TomlText file = ReadTomlFile(path, "configuration file");
    if (!file.ok()) {
        out.error = std::move(file.error);
        return out;
    }
    TomlDocument doc = ParseToml(file.text, path);
    if (!doc.ok()) {
        out.error = std::move(doc.error);
        return out;
    }
    ConfigReader reader(path, defaults);
    if (!reader.Read(doc.root)) {
        out.error = reader.error();
        return out;
    }
    out.config = std::move(defaults);
    out.ok = true;
    return out;
}

bool LoadConfigFile(const std::string& path, GameConfig& out, std::string& error) {
    // The present content of `out` serves as the defaults and is passed by copy, so keys that the
    // file leaves out keep their current values.
    ConfigLoadResult loaded = LoadConfig(path, out);
    if (!loaded.ok) {
        error = std::move(loaded.error);
        return false;
    }
    out = std::move(loaded.config);
    return true;
}

}  // namespace hg
