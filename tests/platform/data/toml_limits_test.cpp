// Every TOML file is checked for size and nesting before the parser sees it: a deep file would
// overflow the parser's stack, an endless one would exhaust the memory. Each loader answers with
// a message naming the file instead.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/engine.h"
#include "platform/data/config.h"
#include "platform/data/level_check.h"
#include "platform/data/level_data.h"
#include "platform/data/vehicle_table.h"
#include "support/files.h"

using namespace hg;
namespace fs = std::filesystem;
using testing_support::ReadAll;
using testing_support::ShellQuote;

namespace {

std::string Repeat(const std::string& part, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += part;
    return out;
}

// The name becomes part of the test's name, so it may hold letters, digits and underscores only.
// Tests below also pick entries of kDeep by position (0, 1 and 5), so new entries belong at the
// end.
struct DeepText {
    const char* name;
    std::string text;
};

// About 31,000 levels of each kind the parser nests (62 KB of dotted key parts crashed it).
const DeepText kDeep[] = {
    {"DottedKeyParts", "a" + Repeat(".a", 31000) + " = 1\n"},
    {"TableHeader", "[" + Repeat("a.", 31000) + "a]\n"},
    {"ArrayOfTablesHeader", "[[" + Repeat("a.", 31000) + "a]]\n"},
    {"InlineTables", "x = " + Repeat("{a = ", 31000) + "1" + Repeat("}", 31000) + "\n"},
    {"Arrays", "x = " + Repeat("[", 31000) + Repeat("]", 31000) + "\n"},
    // Deep only past the first line: the message gives that line.
    {"DeepOnALaterLine", "title = \"x\"\n# a.b.c.d\nkey = \"a.b.c\"\n" + Repeat("[", 100) + "\n"},
};

// Gives each test a folder of its own under the temporary directory and removes it with its
// contents afterwards, so tests may write files freely without cleaning up.
class TomlFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // Tests run side by side: a folder each.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // A parameterised test's name contains a slash, which would otherwise be taken as a
        // subfolder.
        std::replace(name.begin(), name.end(), '/', '_');
        dir_ = fs::path(::testing::TempDir()) / ("toml_limits_" + name);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Write(const std::string& name, const std::string& text) {
        fs::path p = dir_ / name;
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the caller hands the path to a loader.
        std::ofstream(p) << text;
        return p.string();
    }
    static void ExpectNestingFault(const std::string& error, const std::string& path) {
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the message begins with the path and a colon.
        EXPECT_EQ(error.rfind(path + ":", 0), 0u) << error;
        EXPECT_NE(error.find("nested more than 64 levels deep"), std::string::npos) << error;
    }
    fs::path dir_;
};

// The fixture already derives from Test, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second Test base.
class TomlLimits : public TomlFiles, public ::testing::WithParamInterface<DeepText> {};

// Runs the same deep text through the three loaders in turn. Each must return false or a result
// that is not ok, with the message naming its own file. The level and vehicle loaders must also
// hand back their built-in defaults.
TEST_P(TomlLimits, EveryLoaderRefusesADeepFileWithItsName) {
    const std::string& text = GetParam().text;
    const std::string config = Write("config.toml", text);
    GameConfig c;
    std::string error;
    EXPECT_FALSE(LoadConfigFile(config, c, error));
    ExpectNestingFault(error, config);

    const std::string level = Write("level03.toml", text);
    LevelLoadResult loaded = LoadLevelFile(level, 3);
    EXPECT_FALSE(loaded.ok);
    ExpectNestingFault(loaded.error, level);
    EXPECT_EQ(loaded.level.title, DefaultLevel(3).title) << "the flat fallback level";

    const std::string vehicles = Write("vehicles.toml", text);
    VehicleTableLoadResult table = LoadVehicleTable(vehicles);
    EXPECT_FALSE(table.ok);
    ExpectNestingFault(table.error, vehicles);
    EXPECT_EQ(table.table.trucks.size(), DefaultVehicleTable().trucks.size());
}

INSTANTIATE_TEST_SUITE_P(EachKindOfNesting, TomlLimits, ::testing::ValuesIn(kDeep),
                         [](const ::testing::TestParamInfo<DeepText>& p) {
                             return std::string(p.param.name);
                         });

TEST(TomlLimitsLine, TheMessageGivesTheLineWhereTheNestingGoesTooDeep) {
    LevelLoadResult r = ParseLevelText(kDeep[5].text, "deep.toml", 1);
    EXPECT_EQ(r.error.rfind("deep.toml:4: nested more than 64", 0), 0u) << r.error;
}

TEST(TomlLimitsLine, NestingUpToTheLimitIsLeftToTheReader) {
    // 64 levels is allowed: the file fails for its content, not for its depth.
    LevelLoadResult r = ParseLevelText("x = " + Repeat("[", 64) + Repeat("]", 64) + "\n", "ok.toml", 1);
    // Two checks are needed: the depth message must be absent, and the complaint about the unknown
    // key shows that the text got as far as the reader.
    EXPECT_EQ(r.error.find("nested"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("x: unknown key"), std::string::npos) << r.error;
    // Dots inside strings and comments, and in numbers, are no keys.
    std::string text = "a = \"" + Repeat(".", 200) + "\" # " + Repeat(".", 200) + "\nb = [" +
                       Repeat("1.5, ", 200) + "1.5]\nc = '''\n" + Repeat("[", 200) + "\n'''\n";
    // Each run is 200 long, well over the limit of 64, so counting any one of them as nesting
    // would bring up the message. The open brackets stand inside a multi-line string and are never
    // closed.
    r = ParseLevelText(text, "ok.toml", 1);
    EXPECT_EQ(r.error.find("nested"), std::string::npos) << r.error;
}

TEST_F(TomlFiles, AFileOverOneMebibyteIsRefusedUnread) {
    // The comment mark, the space and the line break add 3 bytes to the 1,048,576, so the file is
    // just over the limit. Being a single comment, it has nothing else to be refused for.
    const std::string big = Write("big.toml", "# " + std::string(1024 * 1024, 'x') + "\n");
    GameConfig c;
    std::string error;
    EXPECT_FALSE(LoadConfigFile(big, c, error));
    EXPECT_EQ(error, big + ": too large for a configuration file (more than 1 MiB)");
    EXPECT_EQ(LoadLevelFile(big, 1).error, big + ": too large for a level file (more than 1 MiB)");
    EXPECT_EQ(LoadVehicleTable(big).error, big + ": too large for a vehicle table (more than 1 MiB)");
    // A device reports no useful size, so the limit has to hold while reading and not only by
    // asking the file system beforehand.
    EXPECT_FALSE(LoadConfigFile("/dev/zero", c, error)) << "an endless file is not read to its end";
    EXPECT_EQ(error, "/dev/zero: too large for a configuration file (more than 1 MiB)");
}

TEST_F(TomlFiles, ADeepVehicleTableInTheDataFolderFallsBackToTheBuiltInVehicles) {
    // The loader looks for this file name inside the data folder, so it must not change.
    Write("vehicles.toml", kDeep[0].text);
    Engine engine;
    SetVehicleDataDir(dir_.string());
    EXPECT_EQ(Vehicles().trucks.size(), DefaultVehicleTable().trucks.size());
}

TEST_F(TomlFiles, TheLevelCheckReportsADeepLevelFile) {
    fs::create_directories(dir_ / "levels");
    // Starts from a full set of shipped levels and then spoils only number 9, so the expected
    // count of 1 can come from that file alone.
    for (int n = 1; n <= 16; ++n)
        fs::copy_file(LevelFilePath(n), dir_ / "levels" / fs::path(LevelFilePath(n)).filename());
    std::ofstream(dir_ / "levels" / "level09.toml", std::ios::trunc) << kDeep[1].text;
    Engine engine;
    SetLevelDataDir(dir_.string());
    std::ostringstream report;
    EXPECT_EQ(ReportLevelChecks(report), 1);
    EXPECT_NE(report.str().find("level09.toml:1: nested more than 64 levels deep"), std::string::npos)
        << report.str();
}

// Runs the game through the shell with both output streams sent to one file, which each run
// overwrites. The arguments go in as they are, so callers must quote their paths. The result is
// the exit status, or -1 when the command did not end by exiting, which can never equal the
// expected 2.
int RunGame(const std::string& args, const fs::path& out) {
    std::string cmd = ShellQuote(HAULAGE_BINARY) + " " + args + " > " + ShellQuote(out.string()) + " 2>&1";
    int raw = std::system(cmd.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST_F(TomlFiles, TheGameRefusesAnEndlessOrDeepConfigurationWithABadInputStatus) {
    const fs::path out = dir_ / "out.txt";
    const std::string scenario = Write("empty.scn", "");
    EXPECT_EQ(RunGame("--headless --config /dev/zero --scenario " + ShellQuote(scenario), out), 2)
        << ReadAll(out);
    // The whole output is compared, so the game may print nothing besides this one line.
    EXPECT_EQ(ReadAll(out), "haulage: /dev/zero: too large for a configuration file (more than 1 MiB)\n");
    const std::string deep = Write("deep.toml", kDeep[0].text);
    EXPECT_EQ(RunGame("--headless --config " + ShellQuote(deep) + " --scenario " + ShellQuote(scenario), out),
              2);
    EXPECT_NE(ReadAll(out).find(deep + ":1: nested more than 64 levels deep"), std::string::npos)
        << ReadAll(out);
}

}  // namespace
