// F12's pictures: timestamped names in the pictures folder that never replace an earlier picture.
#ifdef HAULAGE_DESKTOP

#include "platform/desktop/picture_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/files.h"

using namespace hg::desktop;
using hg::testing_support::ReadAll;
namespace fs = std::filesystem;

namespace {

// Picture names are made from a moment in local time, and claiming one picks the first name still
// free in the folder. The fixture gives these tests an exact setting: a scratch folder named after
// the process and the time zone UTC, both undone afterwards. The folder is not created here, so a
// test decides what already exists when it claims a name.
class PictureFile : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("haulage_picture_file_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        // Names in local time: a fixed zone makes them exact.
        const char* tz = std::getenv("TZ");
        // Copied, because the text getenv points at may change once TZ is set.
        oldTz_ = tz ? tz : "";
        // Kept apart from the text, so that a TZ that was not set is removed again later rather
        // than left empty.
        hadTz_ = tz != nullptr;
        setenv("TZ", "UTC", 1);
        // Makes the C library take up the changed TZ; needed again after it is restored.
        tzset();
    }
    void TearDown() override {
        if (hadTz_)
            setenv("TZ", oldTz_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        fs::remove_all(dir_);
    }
    fs::path dir_;
    std::string oldTz_;
    bool hadTz_ = false;
};

// 2026-12-25 14:03:09 UTC.
constexpr std::time_t kChristmas = 1798207389;

TEST_F(PictureFile, NamesCarryTheMomentAndACopyNumber) {
    EXPECT_EQ(PictureFileName(kChristmas), "haulage-2026-12-25_14-03-09.png");
    // A copy number goes in front of the extension; the first picture of a second carries none.
    EXPECT_EQ(PictureFileName(kChristmas, 2), "haulage-2026-12-25_14-03-09-2.png");
}

TEST_F(PictureFile, ThePicturesFolderIsMadeAndNoPictureIsEverReplaced) {
    // None of these folders exists yet, so the first claim has to make the whole path.
    const fs::path folder = dir_ / "Pictures/Haulage";
    std::string error;
    std::string first = ClaimPictureFile(folder.string(), kChristmas, error);
    // Stops the test if the name is wrong, since the next line writes to it.
    ASSERT_EQ(first, (folder / "haulage-2026-12-25_14-03-09.png").string()) << error;
    std::ofstream(first) << "an earlier session's picture";
    std::string second = ClaimPictureFile(folder.string(), kChristmas, error);
    // Nothing was written to the second name, yet this claim moves on to 3: claiming a name is
    // enough to take it.
    std::string third = ClaimPictureFile(folder.string(), kChristmas, error);
    EXPECT_EQ(second, (folder / "haulage-2026-12-25_14-03-09-2.png").string());
    EXPECT_EQ(third, (folder / "haulage-2026-12-25_14-03-09-3.png").string());
    EXPECT_EQ(ReadAll(first), "an earlier session's picture");
}

TEST_F(PictureFile, AFolderThatCannotBeMadeIsReported) {
    // The parent must exist for the plain file below to be created; that file then blocks the
    // folder of the same name.
    fs::create_directories(dir_);
    std::ofstream(dir_ / "Pictures") << "a file where the folder should be";
    std::string error;
    // An empty name means failure, and the reason is left in error.
    EXPECT_EQ(ClaimPictureFile((dir_ / "Pictures/Haulage").string(), kChristmas, error), "");
    EXPECT_NE(error.find("cannot make the pictures folder"), std::string::npos) << error;
}

}  // namespace

#endif
