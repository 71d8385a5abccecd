// The configuration loader: the shipped file, defaults for missing keys, and a clear message naming
// file, line and key for every kind of bad input.
#include "platform/data/config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/engine.h"

using namespace hg;

namespace {

// Gives each test its own folder, named after the test, so tests run side by side do not overwrite
// each other's file.
class ConfigFile : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("haulage_config_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Creates the missing levels in between too. The parameterised tests need that: their
        // names contain a slash before the case name, so they name a folder inside a folder.
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // The stream is a temporary that closes at the end of its statement, so the text is written
    // out before the loader gets the path.
    std::string Write(const std::string& text) {
        std::string path = (dir_ / "config.toml").string();
        std::ofstream(path) << text;
        return path;
    }

    std::filesystem::path dir_;
};

// Writes count list entries of three lines each, a header, a name and a url, numbered from 1. Bad
// cases use it to get the length wrong while each entry is sound.
std::string Titles(const char* key, int count) {
    std::string out;
    for (int i = 1; i <= count; ++i)
        out += std::string("[[links.") + key + "]]\nname = \"T" + std::to_string(i) +
               "\"\nurl = \"https://example.com/" + std::to_string(i) + "\"\n";
    return out;
}

}  // namespace

TEST_F(ConfigFile, TheShippedFileLoadsWithEveryLink) {
    GameConfig config;
    std::string error;
    ASSERT_TRUE(LoadConfigFile(std::string(HAULAGE_SOURCE_DIR) + "/data/config.toml", config, error))
        << error;
    // These lengths are the ones the loader insists on; the cases below show 1 and 17 titles
    // refused.
    EXPECT_EQ(config.menuCrossPromo.size(), 2u);
    EXPECT_EQ(config.levelCrossPromo.size(), 16u);
    // rfind from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(config.rateUsUrl.rfind("https://", 0), 0u);
    for (const CrossPromoTitle& t : config.levelCrossPromo) {
        EXPECT_FALSE(t.name.empty());
        EXPECT_EQ(t.url.rfind("https://", 0), 0u) << t.url;
    }
}

TEST_F(ConfigFile, MissingKeysKeepTheirDefaults) {
    GameConfig config;
    // Set before loading, and the file has no links section: the loader must lay the keys it finds
    // over the configuration passed in, not start from a fresh one.
    config.rateUsUrl = "https://example.com/kept";
    std::string error;
    ASSERT_TRUE(
        LoadConfigFile(Write("[ads]\nbanner_id = \"B1\"\nbanner_size2 = \"simple\"\nbanner_position = "
                             "\"bottom\"\n"),
                       config, error))
        << error;
    EXPECT_EQ(config.BannerAdId, "B1");
    // The words are stored as numbers: "simple" and "bottom" both become 1. The first banner's
    // size is not in the file and keeps 0.
    EXPECT_EQ(config.bannerSize2, 1);
    EXPECT_EQ(config.bannerPosition, 1);
    EXPECT_EQ(config.bannerSize, 0);
    EXPECT_EQ(config.BannerAdId2, "");
    EXPECT_EQ(config.rateUsUrl, "https://example.com/kept");
    EXPECT_TRUE(config.levelCrossPromo.empty());

    ASSERT_TRUE(LoadConfigFile(Write(""), config, error)) << "an empty file is all defaults";
}

struct BadFile {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    std::string text;
    std::string message;  // after "PATH:"
};

class BadConfigFile : public ConfigFile, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadConfigFile, IsRefusedWithFileLineAndKeyAndLeavesTheConfigurationAlone) {
    GameConfig config;
    // Several cases have a valid banner_id line before the bad one. A loader that stored values
    // while reading would leave "B" here, so nothing may be stored until the whole file has
    // passed.
    config.BannerAdId = "before";
    std::string error;
    const std::string path = Write(GetParam().text);
    EXPECT_FALSE(LoadConfigFile(path, config, error));
    // The path is checked at the start and the rest anywhere after it, so a case may leave out the
    // line number, as TooFewTitles does.
    EXPECT_EQ(error.substr(0, path.size() + 1), path + ":");
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
    EXPECT_EQ(config.BannerAdId, "before");
}

INSTANTIATE_TEST_SUITE_P(
    EachProblem, BadConfigFile,
    ::testing::Values(
        BadFile{"WrongType", "[ads]\nbanner_id = \"B\"\ninterstitial_id = 42\n",
                "3: ads.interstitial_id: must be text"},
        BadFile{"UnknownWord", "[ads]\n\nbanner_size = \"large\"\n",
                "3: ads.banner_size: must be \"smart\" or \"simple\""},
        BadFile{"UnknownPosition", "[ads]\nbanner_position2 = \"left\"\n", "2: ads.banner_position2:"},
        BadFile{"Malformed", "[ads]\nbanner_id = \"B\"\nthis is not toml\n", "3: "},
        BadFile{"UnclosedText", "[links]\nrate_us = \"https://example.com\n", "2: "},
        BadFile{"MisspeltKey", "[ads]\nbaner_id = \"B\"\n", "2: ads.baner_id: unknown key"},
        BadFile{"SectionNotATable", "ads = 3\n", "1: ads: must be a table"},
        BadFile{"MisspeltTable", "[ads]\nbanner_id = \"B\"\n\n[link]\nrate_us = \"https://example.com\"\n",
                "4: link: unknown table"},
        BadFile{"KeyAtTheTop", "\nrate_us = \"https://example.com\"\n[links]\n", "2: rate_us: unknown key"},
        BadFile{"NotALink", "[links]\nprivacy_policy = \"javascript:alert(1)\"\n",
                "2: links.privacy_policy: must be an http or https link"},
        BadFile{"TooFewTitles", Titles("menu_titles", 1), "links.menu_titles: must list 2 titles, not 1"},
        BadFile{"TooManyLevelTitles", Titles("level_titles", 17),
                "links.level_titles: must list 16 titles, not 17"},
        BadFile{"TitleWithoutText", "[[links.menu_titles]]\nname = 1\n[[links.menu_titles]]\nname = \"B\"\n",
                "2: links.menu_titles[1].name: must be text"},
        BadFile{"TitleBadUrl",
                Titles("menu_titles", 1) + "[[links.menu_titles]]\nname = \"B\"\nurl = \"ftp://x\"\n",
                "links.menu_titles[2].url: must be an http or https link"},
        BadFile{"TitlesNotAList", "[links]\nmenu_titles = \"none\"\n",
                "2: links.menu_titles: must be a list"}),
    [](const ::testing::TestParamInfo<BadFile>& param) { return std::string(param.param.name); });

TEST_F(ConfigFile, AFileThatCannotBeReadIsNamed) {
    GameConfig config;
    std::string error;
    const std::string missing = (dir_ / "absent.toml").string();
    EXPECT_FALSE(LoadConfigFile(missing, config, error));
    EXPECT_EQ(error, missing + ": cannot open the configuration file");
    EXPECT_FALSE(LoadConfigFile(dir_.string(), config, error)) << "a folder is not a file";
    // For a folder the test asks just for the leading path, while the message for a missing file
    // is compared in full.
    EXPECT_EQ(error.rfind(dir_.string() + ":", 0), 0u) << error;
}

TEST_F(ConfigFile, SetConfigReplacesTheConfigurationOfTheRunAndGoesWithItsEngine) {
    {
        Engine engine;
        GameConfig config;
        config.videoadid = "GAME";
        SetConfig(config);
        EXPECT_EQ(Config().videoadid, "GAME");
    }
    // The engine above ended with its scope and took the configuration along, so this one does not
    // see "GAME".
    Engine next;
    EXPECT_EQ(Config().videoadid, "");
}
