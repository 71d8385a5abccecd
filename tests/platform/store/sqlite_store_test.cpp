#include "platform/store/sqlite_store.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace hg {
namespace {

namespace fs = std::filesystem;

struct LogLine {
    bool isError;
    std::string text;
};

class SqliteStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/haulage-store-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        path_ = dir_ + "/haulage/progress.db";
    }
    void TearDown() override { fs::remove_all(dir_); }

    StoreLogger Logger() {
        return [this](bool isError, const std::string& text) { lines_.push_back({isError, text}); };
    }
    std::unique_ptr<ProgressStore> Open(const std::string& path) { return OpenStoreFile(path, Logger()); }
    std::unique_ptr<ProgressStore> Open() { return Open(path_); }

    std::vector<std::string> Errors() const {
        std::vector<std::string> errors;
        for (const auto& line : lines_)
            if (line.isError) errors.push_back(line.text);
        return errors;
    }
    static bool IsAsideName(const std::string& name) {
        return name.starts_with("progress.db.broken-") && !name.ends_with("-wal");
    }
    // The files next to the store whose names mark them as moved aside (their logs not counted).
    std::vector<fs::path> AsideFiles() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(fs::path(path_).parent_path()))
            if (IsAsideName(entry.path().filename().string())) found.push_back(entry.path());
        return found;
    }

    std::string dir_;
    std::string path_;
    std::vector<LogLine> lines_;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::optional<StoreValue> ValueOf(const ProgressStore& store, const std::string& key) {
    auto it = store.All().find(key);
    if (it == store.All().end()) return std::nullopt;
    return it->second;
}

TEST_F(SqliteStoreTest, ValuesAndTheirTypesSurviveAReopen) {
    const std::string hostileKey = "x'); DROP TABLE kv; --";
    {
        auto store = Open();
        store->SetInt("TotalMoney", 2500);
        store->SetInt("Negative", -7);
        store->SetString("DayOrNight", "Day");
        store->SetString("Empty", "");
        store->SetInt("BecomesText", 3);
        store->SetString("BecomesText", "three");
        store->SetString("BecomesInt", "four");
        store->SetInt("BecomesInt", 4);
        store->SetInt(hostileKey, 1);
        store->CommitFrame();
        store->Flush();
    }
    auto store = Open();
    EXPECT_EQ(store->GetInt("TotalMoney"), 2500);
    EXPECT_EQ(store->GetInt("Negative"), -7);
    EXPECT_EQ(store->GetString("DayOrNight"), "Day");
    EXPECT_EQ(ValueOf(*store, "Empty"), StoreValue(std::string()));
    EXPECT_EQ(ValueOf(*store, "BecomesText"), StoreValue(std::string("three")));
    EXPECT_EQ(ValueOf(*store, "BecomesInt"), StoreValue(int32_t{4}));
    EXPECT_EQ(store->GetInt(hostileKey), 1);
    EXPECT_FALSE(store->HasKey("Missing"));
    EXPECT_EQ(store->All().size(), 7u);
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(SqliteStoreTest, ChangesWrittenAfterTheLastFrameReachTheFileOnClose) {
    Open()->SetInt("LevelCompleteT", 4);
    EXPECT_EQ(Open()->GetInt("LevelCompleteT"), 4);
}

TEST_F(SqliteStoreTest, FramesFasterThanTheDiskWaitUntilThePreviousFrameIsInTheFile) {
    auto store = SqliteStore::Open(path_, Logger());
    ASSERT_NE(store, nullptr);
    // Back to back, as a headless run plays them: the writer never gets ahead by itself.
    for (int32_t frame = 1; frame <= 200; ++frame) {
        store->SetInt("frame", frame);
        store->CommitFrame();
        store->WaitForPreviousFrame();
        EXPECT_GE(store->ValuesWritten(), static_cast<uint64_t>(frame - 1)) << "after frame " << frame;
    }
}

TEST_F(SqliteStoreTest, CreatesItsFolderAndAFileOnlyTheOwnerMayRead) {
    Open();
    struct stat st {};
    ASSERT_EQ(stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SqliteStoreTest, AnUnchangedWriteReportsNoChangeAndNeverReachesTheFile) {
    auto store = SqliteStore::Open(path_, Logger());
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->SetInt("TotalMoney", 0));
    EXPECT_TRUE(store->SetString("DayOrNight", "Day"));
    store->CommitFrame();
    store->Flush();
    EXPECT_EQ(store->ValuesWritten(), 2u);

    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_FALSE(store->SetInt("TotalMoney", 0));
        EXPECT_FALSE(store->SetString("DayOrNight", "Day"));
        store->CommitFrame();
    }
    store->Flush();
    EXPECT_EQ(store->ValuesWritten(), 2u);

    EXPECT_TRUE(store->SetInt("TotalMoney", 100));
    store->CommitFrame();
    store->Flush();
    EXPECT_EQ(store->ValuesWritten(), 3u);
}

TEST_F(SqliteStoreTest, AnEmptyFileIsANewStore) {
    WriteFile(path_, "");
    Open()->SetInt("Sound", 2);
    EXPECT_EQ(Open()->GetInt("Sound"), 2);
    EXPECT_TRUE(Errors().empty());
    EXPECT_TRUE(AsideFiles().empty());
}

TEST_F(SqliteStoreTest, AnEmptyFileWithTheJournalOfACrashDuringItsCreationIsANewStore) {
    // What a game killed while it created the store leaves: the file, and the journal's first sector.
    std::string journal(512, '\0');
    const unsigned char header[] = {0,    0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xad, 0x12,
                                    0xcb, 0x4a, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0x10, 0};
    std::copy(std::begin(header), std::end(header), journal.begin());
    WriteFile(path_, "");
    WriteFile(path_ + "-journal", journal);
    Open()->SetInt("Sound", 2);
    EXPECT_EQ(Open()->GetInt("Sound"), 2);
    EXPECT_TRUE(Errors().empty()) << Errors().front();
    EXPECT_TRUE(AsideFiles().empty());
}

// The bytes of a real store holding enough values to fill several pages.
std::string StoreBytes(const std::string& path) {
    {
        auto store = OpenStoreFile(path, nullptr);
        for (int i = 0; i < 300; ++i) store->SetString("Key" + std::to_string(i), std::string(40, 'v'));
        store->Flush();
    }
    std::string bytes = ReadFile(path);
    fs::remove(path);
    return bytes;
}

// A header whose schema version (big-endian at offset 60) this game does not know.
std::string WithSchemaVersion(std::string bytes, unsigned char version) {
    bytes[60] = bytes[61] = bytes[62] = 0;
    bytes[63] = static_cast<char>(version);
    return bytes;
}

TEST_F(SqliteStoreTest, AStoreStillInRollbackModeOpensAndItsWritesReachTheFile) {
    // A game killed between creating the store and switching on its log leaves it in rollback mode
    // (file format bytes 18 and 19 are 1).
    std::string bytes = StoreBytes(path_);
    bytes[18] = bytes[19] = 1;
    WriteFile(path_, bytes);
    {
        auto store = Open();
        EXPECT_EQ(store->GetString("Key7"), std::string(40, 'v'));
        store->SetInt("Sound", 1);
        store->CommitFrame();
        store->Flush();
    }
    EXPECT_EQ(Open()->GetInt("Sound"), 1);
    EXPECT_TRUE(Errors().empty()) << Errors().front();
    EXPECT_TRUE(AsideFiles().empty());
}

std::vector<StoreProblem> ProblemsOf(const ProgressStore& store) {
    std::vector<StoreProblem> problems;
    for (const auto& notice : store.Notices()) problems.push_back(notice.what);
    return problems;
}

TEST_F(SqliteStoreTest, AStoreInAFormatThisGameCannotWriteIsReadAndLeftAsItIs) {
    // A file format version above 2 (byte 18) may be read but not written by this SQLite.
    std::string bytes = StoreBytes(path_);
    bytes[18] = 3;
    WriteFile(path_, bytes);
    {
        auto store = Open();
        EXPECT_EQ(store->GetString("Key7"), std::string(40, 'v'));
        EXPECT_EQ(ProblemsOf(*store), std::vector{StoreProblem::ReadOnly});
        store->SetInt("Sound", 1);
        store->CommitFrame();
        store->Flush();
        EXPECT_EQ(store->GetInt("Sound"), 1);
    }
    EXPECT_TRUE(ReadFile(path_) == bytes) << "the file must keep its bytes";
    EXPECT_TRUE(AsideFiles().empty());
}

TEST_F(SqliteStoreTest, ASoundDatabaseThatIsNotThisGamesStoreIsLeftAlone) {
    const std::string store = StoreBytes(path_);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"a later schema version", WithSchemaVersion(store, 7)},
        {"tables of something else", WithSchemaVersion(store, 0)},
    };
    for (const auto& other : cases) {
        SCOPED_TRACE(other.name);
        lines_.clear();
        WriteFile(path_, other.bytes);
        {
            auto opened = Open();
            EXPECT_TRUE(opened->All().empty());
            EXPECT_EQ(ProblemsOf(*opened), std::vector{StoreProblem::Unreadable});
            opened->SetInt("TotalMoney", 10);
            opened->CommitFrame();
            opened->Flush();
        }
        EXPECT_TRUE(ReadFile(path_) == other.bytes) << "the file must keep its bytes";
        EXPECT_TRUE(AsideFiles().empty());
        ASSERT_EQ(Errors().size(), 1u);
        EXPECT_NE(Errors()[0].find("left alone"), std::string::npos) << Errors()[0];
    }
}

TEST_F(SqliteStoreTest, AFileThatIsNotAStoreIsMovedAsideAndAnEmptyStoreStarts) {
    const std::string store = StoreBytes(path_);
    const struct {
        const char* name;
        std::string bytes;
        std::string log;  // the write-ahead log lying next to it, if any
    } cases[] = {
        {"garbage", std::string(5000, '\x5a'), ""},
        {"text", "TotalMoney=2500\nSound=2\n", ""},
        {"truncated", store.substr(0, store.size() / 2 + 100), ""},
        {"header only", store.substr(0, 100), ""},
        {"garbage with a stale log", std::string(5000, '\x5a'), "stale log"},
        {"empty with a stale log", "", "stale log"},
    };
    for (const auto& broken : cases) {
        SCOPED_TRACE(broken.name);
        fs::remove_all(fs::path(path_).parent_path());
        lines_.clear();
        WriteFile(path_, broken.bytes);
        if (!broken.log.empty()) WriteFile(path_ + "-wal", broken.log);

        auto opened = Open();
        EXPECT_TRUE(opened->All().empty());
        ASSERT_EQ(Errors().size(), 1u);
        EXPECT_NE(Errors()[0].find(path_), std::string::npos) << Errors()[0];
        EXPECT_NE(Errors()[0].find("moved it to"), std::string::npos) << Errors()[0];
        ASSERT_EQ(ProblemsOf(*opened), std::vector{StoreProblem::Damaged});

        const auto aside = AsideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_NE(Errors()[0].find(aside[0].string()), std::string::npos) << Errors()[0];
        EXPECT_NE(opened->Notices()[0].text.find(aside[0].filename().string()), std::string::npos)
            << "the player is told where the file went";
        EXPECT_TRUE(ReadFile(aside[0]) == broken.bytes) << "the moved file must keep its bytes";
        if (!broken.log.empty()) {
            EXPECT_EQ(ReadFile(aside[0].string() + "-wal"), broken.log) << "its log goes with it";
        }

        // The new store at the original path works and lasts.
        opened->SetInt("TotalMoney", 10);
        opened.reset();
        EXPECT_EQ(Open()->GetInt("TotalMoney"), 10);
        EXPECT_EQ(Errors().size(), 1u);
    }
}

TEST_F(SqliteStoreTest, AStoreThatCannotBeWrittenRunsFromMemoryAndSaysSoOnce) {
    WriteFile(dir_ + "/plain-file", "not a folder");
    fs::create_directories(dir_ + "/folder/progress.db");
    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"inside /proc", "/proc/haulage-store-test/progress.db"},
        {"below a file", dir_ + "/plain-file/progress.db"},
        {"a folder in the way", dir_ + "/folder/progress.db"},
    };
    for (const auto& unwritable : cases) {
        SCOPED_TRACE(unwritable.name);
        lines_.clear();
        auto store = Open(unwritable.path);
        ASSERT_TRUE(store);
        EXPECT_TRUE(store->SetInt("TotalMoney", 40));
        store->CommitFrame();
        store->Flush();
        EXPECT_EQ(store->GetInt("TotalMoney"), 40);
        ASSERT_EQ(Errors().size(), 1u);
        EXPECT_NE(Errors()[0].find(unwritable.path), std::string::npos) << Errors()[0];
        EXPECT_NE(Errors()[0].find("memory only"), std::string::npos) << Errors()[0];
        EXPECT_EQ(ProblemsOf(*store), std::vector{StoreProblem::MemoryOnly});
    }
    EXPECT_EQ(ReadFile(dir_ + "/plain-file"), "not a folder");
    EXPECT_TRUE(fs::is_directory(dir_ + "/folder/progress.db"));
}

// Files may grow no further than `bytes` while this lives (root is held to it as well).
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler_ = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        signal(SIGXFSZ, previousHandler_);
    }

  private:
    rlimit previous_{};
    sighandler_t previousHandler_;
};

TEST_F(SqliteStoreTest, WritesThatFailForWantOfRoomAreKeptAndWrittenOnceThereIsRoom) {
    auto store = SqliteStore::Open(path_, Logger());
    ASSERT_TRUE(store);
    store->SetInt("TotalMoney", 500);
    store->Flush();
    // Nothing is checked inside: the limit holds for this test's own output as well.
    std::vector<bool> changed;
    {
        FileSizeLimit noRoom(16);
        for (int32_t coins = 600; coins < 900; coins += 100) {
            changed.push_back(store->SetInt("TotalMoney", coins));
            store->SetInt("Level" + std::to_string(coins), coins);
            store->CommitFrame();
            store->WaitForPreviousFrame();
            store->WaitForLastFrameSaved();
        }
        for (int frame = 0; frame < SqliteStore::kRetryFrames; ++frame) store->CommitFrame();
    }
    EXPECT_EQ(changed, std::vector<bool>(3, true));
    EXPECT_FALSE(store->Writing());
    ASSERT_EQ(Errors().size(), 1u) << "a retry that fails again is no news";
    EXPECT_NE(Errors()[0].find("cannot be written"), std::string::npos) << Errors()[0];
    // A file size limit fails as an I/O error (a full disk is told as such: the store problem test).
    EXPECT_EQ(store->Notices().size(), 1u);

    // There is room again: the next try writes every value kept.
    store->SetInt("TotalMoney", 1000);
    for (int frame = 0; frame < SqliteStore::kRetryFrames; ++frame) {
        store->CommitFrame();
        store->WaitForPreviousFrame();
    }
    EXPECT_TRUE(store->Writing());
    const std::vector<std::string> saved = store->WaitForLastFrameSaved();
    EXPECT_EQ(saved, (std::vector<std::string>{"Level600", "Level700", "Level800", "TotalMoney"}));
    store.reset();
    lines_.clear();
    auto reopened = Open();
    EXPECT_EQ(reopened->GetInt("TotalMoney"), 1000);
    for (int32_t coins = 600; coins < 900; coins += 100)
        EXPECT_EQ(reopened->GetInt("Level" + std::to_string(coins)), coins);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SqliteStoreTest, EachFramesSavedKeysAreToldOnceTheyAreInTheFile) {
    auto store = SqliteStore::Open(path_, Logger());
    ASSERT_TRUE(store);
    store->SetInt("TotalMoney", 5);
    store->SetInt("Sound", 2);
    store->SetInt("TotalMoney", 6);
    store->CommitFrame();
    store->WaitForPreviousFrame();
    EXPECT_EQ(store->WaitForLastFrameSaved(), (std::vector<std::string>{"Sound", "TotalMoney"}));
    // A write of the value already there changes nothing and is not saved again.
    store->SetInt("Sound", 2);
    store->CommitFrame();
    EXPECT_TRUE(store->WaitForLastFrameSaved().empty());
    EXPECT_TRUE(MemoryStore().WaitForLastFrameSaved().empty());
}

TEST_F(SqliteStoreTest, ASecondCopyRunsFromMemoryAndLeavesTheFirstCopysFileAlone) {
    auto first = Open();
    first->SetInt("TotalMoney", 300);
    first->Flush();

    auto second = Open();
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("another running copy"), std::string::npos) << Errors()[0];
    ASSERT_EQ(ProblemsOf(*second), std::vector{StoreProblem::InUse});
    EXPECT_EQ(second->Notices()[0].text, "Haulage is already running with this progress file");
    EXPECT_TRUE(second->SetInt("TotalMoney", 9999));
    second->CommitFrame();
    second->Flush();
    second.reset();

    first->SetInt("Sound", 1);
    first.reset();
    EXPECT_TRUE(AsideFiles().empty());
    auto reopened = Open();
    EXPECT_EQ(reopened->GetInt("TotalMoney"), 300);
    EXPECT_EQ(reopened->GetInt("Sound"), 1);
    EXPECT_EQ(Errors().size(), 1u);
}

// Frame f writes "frame" = f, "text" = "frame f", "slot" + (f % 4) = f and flips "mixed" between
// an integer (odd frames) and a text (even frames).
void WriteFrame(ProgressStore& store, int32_t frame) {
    store.SetInt("frame", frame);
    store.SetString("text", "frame " + std::to_string(frame));
    store.SetInt("slot" + std::to_string(frame % 4), frame);
    if (frame % 2 != 0) {
        store.SetInt("mixed", frame);
    } else {
        store.SetString("mixed", std::to_string(frame));
    }
}

// The store holds exactly what frames 1 to `frame` wrote.
void ExpectStateAfterFrame(const ProgressStore& store, int32_t frame) {
    EXPECT_EQ(store.GetString("text"), "frame " + std::to_string(frame));
    for (int32_t slot = 0; slot < 4; ++slot) {
        int32_t last = frame - ((frame - slot) % 4 + 4) % 4;
        EXPECT_EQ(ValueOf(store, "slot" + std::to_string(slot)), StoreValue(last)) << "slot " << slot;
    }
    const StoreValue mixed = frame % 2 != 0 ? StoreValue(frame) : StoreValue(std::to_string(frame));
    EXPECT_EQ(ValueOf(store, "mixed"), mixed);
    EXPECT_EQ(store.All().size(), 7u);
}

TEST_F(SqliteStoreTest, AKilledGameKeepsEveryFrameCommittedBeforeIt) {
    constexpr int32_t kFramesBeforeKill = 12;
    constexpr useconds_t kFrameMicros = 10000;
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t game = fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
        close(report[0]);
        auto store = OpenStoreFile(path_, nullptr);
        // Bounded, so that a parent that failed early does not leave it running.
        for (int32_t frame = 1; frame < 1000; ++frame) {
            WriteFrame(*store, frame);
            store->CommitFrame();
            if (write(report[1], &frame, sizeof frame) != sizeof frame) break;
            usleep(kFrameMicros);
        }
        _exit(0);
    }
    close(report[1]);
    int32_t lastCommitted = 0;
    while (lastCommitted < kFramesBeforeKill && read(report[0], &lastCommitted, sizeof lastCommitted) > 0) {
    }
    kill(game, SIGKILL);
    waitpid(game, nullptr, 0);
    close(report[0]);
    ASSERT_EQ(lastCommitted, kFramesBeforeKill);

    auto store = Open();
    const int32_t found = store->GetInt("frame");
    // The frame that ended just before the kill may be missing; every earlier one must be there.
    EXPECT_GE(found, lastCommitted - 1);
    EXPECT_LE(found, lastCommitted + 1);
    ExpectStateAfterFrame(*store, found);
    EXPECT_TRUE(Errors().empty());
}

// Gives an environment variable a value (null: unsets it) until the end of the scope.
class ScopedEnvironment {
  public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) saved_ = old;
        Set(value);
    }
    ~ScopedEnvironment() { Set(saved_ ? saved_->c_str() : nullptr); }
    void Set(const char* value) {
        if (value) {
            setenv(name_, value, 1);
        } else {
            unsetenv(name_);
        }
    }

  private:
    const char* name_;
    std::optional<std::string> saved_;
};

TEST(PlayerStorePath, FollowsXdgDataHomeAndFallsBackToHome) {
    ScopedEnvironment home("HOME", "/home/player");
    ScopedEnvironment data("XDG_DATA_HOME", "/data/home");
    EXPECT_EQ(PlayerStorePath(), "/data/home/haulage/progress.db");
    // A relative value does not count, nor does an empty one.
    for (const char* ignored : {"relative/data", "", "./data"}) {
        data.Set(ignored);
        EXPECT_EQ(PlayerStorePath(), "/home/player/.local/share/haulage/progress.db") << ignored;
    }
    data.Set(nullptr);
    EXPECT_EQ(PlayerStorePath(), "/home/player/.local/share/haulage/progress.db");
    // Without HOME the account's own home folder is used.
    home.Set(nullptr);
    const passwd* account = getpwuid(getuid());
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(PlayerStorePath(), std::string(account->pw_dir) + "/.local/share/haulage/progress.db");
}

}  // namespace
}  // namespace hg
