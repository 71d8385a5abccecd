// The player's folders by the XDG rules: the log's state folder and the pictures folder.
#include "app/user_folders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace hg;
namespace fs = std::filesystem;

namespace {

TEST(UserFolders, StateFolderFollowsXdgStateHomeWhenItIsAbsolute) {
    // A relative state folder counts as unset and falls back to the home. With no home either, the
    // result is empty rather than a path built from the root.
    struct Case {
        UserEnvironment env;
        std::string folder;
    } cases[] = {
        {{"/home/p", "/state", "", ""}, "/state/haulage"},
        {{"/home/p", "", "", ""}, "/home/p/.local/state/haulage"},
        {{"/home/p", "relative/state", "", ""}, "/home/p/.local/state/haulage"},
        {{"", "", "", ""}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(StateFolder(c.env), c.folder) << c.env.stateHome;
}

class PicturesFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folders.
        home_ = fs::temp_directory_path() / ("haulage_user_folders_" + std::to_string(::getpid()));
        // An ofstream does not create folders, so without this one UserDirs would write nothing
        // and raise no error.
        fs::create_directories(home_ / ".config");
    }
    void TearDown() override { fs::remove_all(home_); }
    void UserDirs(const std::string& line) {
        // Each call replaces the whole file. The temporary stream closes at the end of the
        // statement, so the text is on disk before PicturesFolder reads it.
        std::ofstream(home_ / ".config/user-dirs.dirs") << line << "\n";
    }
    UserEnvironment Env() const { return {home_.string(), "", "", ""}; }
    fs::path home_;
};

TEST_F(PicturesFolderTest, WithoutAnyHintPicturesGoToPicturesInTheHome) {
    EXPECT_EQ(PicturesFolder(Env()), (home_ / "Pictures/Haulage").string());
    EXPECT_EQ(PicturesFolder({"", "", "", ""}), "") << "no home, no folder";
}

TEST_F(PicturesFolderTest, TheVariableWinsWhenItIsAbsolute) {
    UserDirs("XDG_PICTURES_DIR=\"$HOME/Bilder\"");
    UserEnvironment env = Env();
    env.picturesDir = "/srv/shots";
    EXPECT_EQ(PicturesFolder(env), "/srv/shots/Haulage");
    // The file written above is still there, so a refused variable falls through to Bilder and not
    // straight to the default Pictures.
    env.picturesDir = "shots";
    EXPECT_EQ(PicturesFolder(env), (home_ / "Bilder/Haulage").string()) << "a relative value is ignored";
}

TEST_F(PicturesFolderTest, TheDesktopsUserDirsNameTheFolder) {
    struct Case {
        std::string line;
        fs::path folder;
    } cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"", home_ / "Bilder/Haulage"},
        {"XDG_PICTURES_DIR=\"/data/pics\"", "/data/pics/Haulage"},
        // The home itself means the desktop has no pictures folder; a relative one is not valid.
        {"XDG_PICTURES_DIR=\"$HOME/\"", home_ / "Pictures/Haulage"},
        {"XDG_PICTURES_DIR=\"pics\"", home_ / "Pictures/Haulage"},
        {"# XDG_PICTURES_DIR=\"/commented\"", home_ / "Pictures/Haulage"},
    };
    for (const Case& c : cases) {
        // Another folder's entry comes first, so the pictures line must be found by its key and
        // not by its place in the file.
        UserDirs("XDG_MUSIC_DIR=\"$HOME/Music\"\n" + c.line);
        EXPECT_EQ(PicturesFolder(Env()), c.folder.string()) << c.line;
    }
}

}  // namespace
