#pragma once
// The game's configuration (data/config.toml, or --config PATH): advertising identifiers, banner
// settings and the links the screens open.
#include <string>
#include <vector>

namespace hg {

struct CrossPromoTitle {
    std::string name;
    std::string url;
};

struct GameConfig {
    // Advertising.
    std::string primaryAppId;
    std::string BannerAdId;
    std::string BannerAdId2;
    std::string InterstitialAdId;
    std::string RewardedVideoId;
    std::string videoadid;
    int bannerSize = 0;      // 0 Smart, 1 Simple
    int bannerPosition = 0;  // 0 Top, 1 Bottom
    int bannerSize2 = 0;
    int bannerPosition2 = 0;

    // Links.
    std::string rateUsUrl;     // this game's store page
    std::string moreGamesUrl;  // the publisher's store page
    std::string privacyPolicyUrl;
    std::vector<CrossPromoTitle> menuCrossPromo;   // the menu's two titles
    std::vector<CrossPromoTitle> levelCrossPromo;  // the level screen's sixteen titles
};

// The configuration of the current engine (defaults until one is loaded).
const GameConfig& Config();
// Sets the current engine's configuration; before any engine (the command line), the one that every
// engine starts with.
void SetConfig(GameConfig config);

// What a loader of data/ gives back: the value, whether the file was good, and if not the first
// fault ("FILE:LINE: KEY: what"); on a fault the value is the fallback.
struct ConfigLoadResult {
    GameConfig config;
    bool ok = false;
    std::string error;
};

// Loads a TOML configuration file over `defaults`: missing keys keep their defaults. A file that
// cannot be read, is too large or too deeply nested, holds an unknown table or key or a value of the
// wrong kind is a fault, and then nothing of it is taken.
ConfigLoadResult LoadConfig(const std::string& path, GameConfig defaults = {});
// The same as a yes or no; `out` changes only when the file is good.
bool LoadConfigFile(const std::string& path, GameConfig& out, std::string& error);

}  // namespace hg
