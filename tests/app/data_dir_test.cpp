// Where the game finds its data: a folder the player names, the installation's, or the source
// tree's for a binary in its build folder, and one clear line when there is none.
#include "app/data_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

using namespace hg;
namespace fs = std::filesystem;

namespace {

// Lays out a small world under root_: an installation in prefix, a build folder with its source
// tree, and a player's own folder. An empty levels folder is enough for these to count as data;
// the folder named empty lacks even that.
class DataDir : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("haulage_data_dir_" + std::to_string(::getpid()));
        fs::create_directories(root_ / "prefix/bin");
        fs::create_directories(root_ / "prefix/share/haulage/levels");
        fs::create_directories(root_ / "build");
        fs::create_directories(root_ / "source/data/levels");
        fs::create_directories(root_ / "mine/levels");
        fs::create_directories(root_ / "empty");
    }
    void TearDown() override { fs::remove_all(root_); }

    // Describes a binary at the given place without creating one, so the search has to work from
    // the path alone. The folders named by option or environment stay unset for the test to fill
    // in.
    DataDirSearch Search(const std::string& executable) const {
        DataDirSearch s;
        s.executable = (root_ / executable).string();
        // Taken from the binary's own folder: prefix/bin joined with ../share/haulage leads to
        // prefix/share/haulage.
        s.fromBinary = "../share/haulage";
        s.buildDir = (root_ / "build").string();
        s.sourceData = (root_ / "source/data").string();
        return s;
    }
    // Resolves links and ".." even when the end of the path does not exist, so the comparison
    // holds where the temporary folder is itself reached through a link.
    std::string At(const std::string& p) const { return fs::weakly_canonical(root_ / p).string(); }
    fs::path root_;
};

TEST_F(DataDir, TheInstallationBesideTheBinaryIsFound) {
    EXPECT_EQ(FindDataDir(Search("prefix/bin/haulage")).dir, At("prefix/share/haulage"));
}

TEST_F(DataDir, ABinaryInItsBuildFolderUsesTheSourceTreesData) {
    EXPECT_EQ(FindDataDir(Search("build/haulage")).dir, At("source/data"));
    DataDirSearch unknown = Search("");
    // Joining root_ with an empty name still gives a path, so the field is cleared to stand for a
    // truly unknown location.
    unknown.executable.clear();
    EXPECT_EQ(FindDataDir(unknown).dir, At("source/data")) << "a binary that cannot tell where it is";
}

TEST_F(DataDir, ACopyOutsideItsBuildFolderAndInstallationFindsNothingAndSaysWhereItLooked) {
    // The source tree's data exists here as well, but must not be used, because this binary lies
    // outside buildDir.
    DataDirFound found = FindDataDir(Search("elsewhere/haulage"));
    EXPECT_TRUE(found.dir.empty());
    EXPECT_NE(found.error.find("no game data found in " + At("elsewhere/../share/haulage")),
              std::string::npos)
        << found.error;
    EXPECT_NE(found.error.find("--data-dir DIR or HAULAGE_DATA_DIR"), std::string::npos);
    EXPECT_EQ(found.error.find('\n'), std::string::npos) << "one line";
}

// The option beats the environment, and a named folder without data is an error, not a reason to
// look elsewhere.
TEST_F(DataDir, ANamedFolderWinsAndMustHoldTheData) {
    struct Case {
        std::string given, environment, dir, error;
    } cases[] = {
        {"mine", "", "mine", ""},
        {"", "mine", "mine", ""},
        {"mine", "empty", "mine", ""},
        {"empty", "", "", "--data-dir "},
        {"", "empty", "", "HAULAGE_DATA_DIR="},
        {"", "missing", "", "HAULAGE_DATA_DIR="},
    };
    for (const Case& c : cases) {
        // The binary sits in a working installation, so a search that wrongly fell back from a bad
        // named folder would return that one and fail the check on dir.
        DataDirSearch s = Search("prefix/bin/haulage");
        // An empty entry means the folder was not named. Joining it anyway would name root_
        // itself.
        if (!c.given.empty()) s.given = (root_ / c.given).string();
        if (!c.environment.empty()) s.environment = (root_ / c.environment).string();
        DataDirFound found = FindDataDir(s);
        EXPECT_EQ(found.dir, c.dir.empty() ? "" : At(c.dir)) << c.given << " " << c.environment;
        if (!c.error.empty()) {
            EXPECT_NE(found.error.find(c.error), std::string::npos) << found.error;
            EXPECT_NE(found.error.find("holds no game data"), std::string::npos) << found.error;
        }
    }
}

}  // namespace
