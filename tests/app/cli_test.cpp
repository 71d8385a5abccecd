// The command line a player meets: the version, the exit codes in the help, and a clear stop when
// the game's data is not there.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "support/files.h"

namespace {

namespace fs = std::filesystem;
using hg::testing_support::ReadAll;
using hg::testing_support::ShellQuote;

// Each test gets a folder named after the process id, so test processes running side by side do
// not overwrite each other's captured output.
class CommandLine : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("haulage_cli_" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "empty");
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Runs the game with `args` (and `env` before it); its standard output and error land in out_, err_.
    int Run(const std::string& args, const std::string& env = "") {
        // The env text stands first on the shell line, so an assignment such as
        // HAULAGE_DATA_DIR=... holds for this one command only.
        std::string cmd = env + " " + ShellQuote(HAULAGE_BINARY) + " " + args + " > " +
                          ShellQuote((dir_ / "out").string()) + " 2> " + ShellQuote((dir_ / "err").string());
        int raw = std::system(cmd.c_str());
        out_ = ReadAll(dir_ / "out"), err_ = ReadAll(dir_ / "err");
        // std::system gives a wait status, not an exit code, so the code has to be unpacked. -1
        // stands for a command that did not exit normally and matches no code a test expects.
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    fs::path dir_;
    std::string out_, err_;
};

TEST_F(CommandLine, VersionPrintsTheProjectVersion) {
    EXPECT_EQ(Run("--version"), 0);
    // rfind with position 0 can match only at the very start, so this is a prefix check.
    EXPECT_EQ(out_.rfind("haulage 0.", 0), 0u) << out_;
    EXPECT_EQ(out_.back(), '\n');
    EXPECT_EQ(out_.find('\n'), out_.size() - 1) << "one line";
}

TEST_F(CommandLine, HelpListsTheExitCodes) {
    EXPECT_EQ(Run("--help"), 0);
    // The spaces around each digit keep a digit inside other help text from counting as an exit
    // code.
    for (const char* part : {"Exit status:", "  0  ", "  1  ", "  2  ", "--data-dir", "--list-audio-devices"})
        EXPECT_NE(out_.find(part), std::string::npos) << part;
}

TEST_F(CommandLine, WithoutItsDataEveryModeSaysSoInOneLineAndStops) {
    const std::string empty = ShellQuote((dir_ / "empty").string());
    // The folder is named once by option and once by environment, and the last case names a path
    // that was never created.
    struct Case {
        std::string args, env;
    } cases[] = {
        {"--check-levels --data-dir " + empty, ""},
        {"--headless --scenario - < /dev/null", "HAULAGE_DATA_DIR=" + empty},
        {"--headless --data-dir " + ShellQuote((dir_ / "missing").string()), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.args, c.env), 1) << c.args;
        EXPECT_NE(err_.find("holds no game data"), std::string::npos) << err_;
        // The first newline is also the last character, so there is exactly one line. The text
        // check above is needed too: with an empty err_ both sides here would be npos.
        EXPECT_EQ(err_.find('\n'), err_.size() - 1) << err_;
        EXPECT_EQ(out_, "") << c.args;
    }
}

TEST_F(CommandLine, ANamedDataFolderIsTheOneRead) {
    fs::copy(fs::path(HAULAGE_SOURCE_DIR) / "data", dir_ / "data", fs::copy_options::recursive);
    // Only the copy lacks this level, so a complaint about it proves that the copy was read and
    // not the source tree's data.
    fs::remove(dir_ / "data" / "levels" / "level09.toml");
    EXPECT_EQ(Run("--check-levels --data-dir " + ShellQuote((dir_ / "data").string())), 1);
    EXPECT_NE(out_.find("level09.toml: cannot open"), std::string::npos) << out_;
}

}  // namespace
