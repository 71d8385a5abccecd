// Error lines of the window's debug log: on standard error and in the log file, which is rotated.
#include "app/error_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "platform/core/events.h"
#include "support/files.h"

using namespace hg;
using testing_support::ReadAll;
namespace fs = std::filesystem;

namespace {

// SetUp clears the folder but does not create it, so the log has to make the missing parent
// folders itself.
class ErrorLogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("haulage_error_log_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Sends the text the way the game's events carry it, as escaped fields, so ErrorLog has to
    // undo the escaping to print the original.
    static void Log(EventSink& sink, const char* level, const std::string& text) {
        sink.OnEvent("log", EventFields().Add("level", level).Add("text", text).Body());
    }
    fs::path dir_;
};

TEST_F(ErrorLogTest, ErrorLinesGoToStandardErrorAndTheFileInfoLinesNowhere) {
    std::ostringstream err;
    const fs::path path = dir_ / "state/haulage/haulage.log";
    ErrorLog log(path.string(), err);
    Log(log, "info", "the menu is up");
    EXPECT_FALSE(fs::exists(path)) << "no file before the first error";
    // The quotes, tab and line break each need escaping, and all must come back unchanged on
    // standard error.
    Log(log, "error", "zone \"FinalStop\" has no box collider\tat\nlevel 3");
    // An event of another kind is ignored, as the exact comparison of err below shows.
    log.OnEvent("store", "\"key\":\"TotalMoney\",\"value\":5");
    EXPECT_EQ(err.str(), "haulage: zone \"FinalStop\" has no box collider\tat\nlevel 3\n");
    std::string file = ReadAll(path);
    EXPECT_NE(file.find(" error: zone \"FinalStop\" has no box collider"), std::string::npos) << file;
    EXPECT_EQ(file.find("the menu is up"), std::string::npos);
}

TEST_F(ErrorLogTest, AFullFileMakesWayForANewOneAndIsKeptOnceBesideIt) {
    std::ostringstream err;
    const fs::path path = dir_ / "haulage.log";
    ErrorLog log(path.string(), err, 200);
    // Each entry holds at least " error: " and "error number N", 22 characters, so twelve make 264
    // or more and cannot fit in 200 bytes. At least one rotation must happen.
    for (int i = 0; i < 12; ++i) log.Write("error number " + std::to_string(i));
    EXPECT_LE(fs::file_size(path), 200u);
    EXPECT_LE(fs::file_size(path.string() + ".1"), 200u);
    EXPECT_NE(ReadAll(path).find("error number 11"), std::string::npos);
    // Only one old file is kept: a further rotation replaces ".1" instead of moving it on to ".2".
    EXPECT_FALSE(fs::exists(path.string() + ".2"));
    // A later session appends to the file as it found it.
    ErrorLog again(path.string(), err, 200);
    again.Write("next session");
    EXPECT_NE(ReadAll(path).find("next session"), std::string::npos);
    // The limit covers what an earlier session left in the file, not just what this log wrote.
    EXPECT_LE(fs::file_size(path), 200u);
}

TEST_F(ErrorLogTest, ALogFileThatCannotBeWrittenIsToldOnceAndTheLinesStillReachStandardError) {
    fs::create_directories(dir_);
    std::ostringstream err;
    // A folder where the file should be.
    fs::create_directories(dir_ / "haulage.log");
    ErrorLog log((dir_ / "haulage.log").string(), err);
    log.Write("first");
    log.Write("second");
    // The order matters: the first error is printed before the complaint about the file, and the
    // second error follows without repeating that complaint.
    EXPECT_EQ(err.str(), "haulage: first\nhaulage: cannot write the log file " +
                             (dir_ / "haulage.log").string() + "\nhaulage: second\n");
}

TEST(ErrorText, OnlyErrorLinesOfTheLogAreTaken) {
    EXPECT_EQ(ErrorTextOf("log", "\"level\":\"error\",\"text\":\"a \\u0001 b\\\\c\""), "a \x01 b\\c");
    EXPECT_EQ(ErrorTextOf("log", "\"level\":\"info\",\"text\":\"x\""), std::nullopt);
    // The event's kind is checked as well as its level, so an error level on a sound event gives
    // nothing.
    EXPECT_EQ(ErrorTextOf("sound", "\"level\":\"error\",\"text\":\"x\""), std::nullopt);
}

}  // namespace
