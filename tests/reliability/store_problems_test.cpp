// The real game on progress files a player meets in trouble: read-only (file, folder, file system), owned
// by someone else, on a full disk, and in use by another copy. Each time the progress stays intact and
// visible, the player is told, and the file is touched only by writes that belong in it.
//
// Some cases need root (a tmpfs of the test's own, a file of another owner) or a user without root's
// access (read-only files mean nothing to root); they skip with a message where that is impossible.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "reliability/child_process.h"
#include "reliability/json_reader.h"
#include "support/files.h"

namespace hg::reliability {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadAll;

// The account that plays the game where root's access would hide a read-only file.
constexpr uid_t kPlayer = 65534;
constexpr gid_t kPlayerGroup = 65534;

// The effective user decides, since that is the one file access is checked against.
bool IsRoot() {
    return geteuid() == 0;
}

// What one run of the game left behind. The status stays -1 while the game runs and when a signal
// ended it, so a check for 0 also catches a crash.
struct Outcome {
    int status = -1;
    std::vector<std::string> lines;
    std::string err;

    // The events of kind `ev`.
    std::vector<JsonNode> Events(const std::string& ev) const {
        // Lines that are not JSON, or have no "ev" field, are passed over, so other output does
        // not disturb the search.
        std::vector<JsonNode> found;
        for (const auto& line : lines)
            if (auto node = JsonReader::Parse(line);
                node && node->Find("ev") && node->Find("ev")->Text() == ev)
                found.push_back(*node);
        return found;
    }
    // The kinds of trouble in the order they were reported, repeats included. Comparing with a
    // list of one therefore also proves that the game reported it just once.
    std::vector<std::string> Problems() const {
        std::vector<std::string> what;
        for (const auto& e : Events("store_problem")) what.push_back(e.Find("what")->Text());
        return what;
    }
    // The store of the last snapshot: key -> value as printed.
    std::map<std::string, std::string> Store() const {
        // Snapshots are laid over each other in order, so a later value replaces an earlier one.
        // Values stay as printed: 5000 is compared as "5000", and a text keeps its quotes.
        std::map<std::string, std::string> store;
        for (const auto& line : lines)
            if (auto node = JsonReader::Parse(line); node && node->Find("dump"))
                for (const auto& [key, value] : node->Find("store")->fields) store[key] = value.raw;
        return store;
    }
};

// The game command, run as the player account when the test runs as root and `asPlayer` is set.
std::vector<std::string> GameCommand(const std::vector<std::string>& args, bool asPlayer) {
    std::vector<std::string> command;
    // setpriv changes user and group and drops the extra groups, which could otherwise still grant
    // access; "--" ends its own options, so the game's arguments pass through untouched. Without
    // root the command runs as the current user.
    if (asPlayer && IsRoot())
        command = {"/usr/bin/setpriv", "--reuid=" + std::to_string(kPlayer),
                   "--regid=" + std::to_string(kPlayerGroup), "--clear-groups", "--"};
    command.push_back(HAULAGE_BINARY);
    command.insert(command.end(), args.begin(), args.end());
    return command;
}

// Gives each test a folder of its own, runs the game to its end with Play or Run, and clears up
// whatever modes and mounts the test leaves. MakeStore runs as the test's own user, so under root
// a test must hand the files over before the player account can own them.
class StoreProblems : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the chosen name into this array, so it must be writable. The folder is
        // made with mode 0700, which would shut the player account out.
        char pattern[] = "/tmp/haulage-store-problems-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // The player account works in here too.
        chmod(dir_.c_str(), 0755);
    }
    void TearDown() override {
        // Unmounts come first and in reverse order, since a mount point cannot be removed while
        // mounted. MNT_DETACH takes the mount out of the tree even if something still uses it.
        for (auto it = mounts_.rbegin(); it != mounts_.rend(); ++it) umount2(it->c_str(), MNT_DETACH);
        std::error_code ignored;
        // A test may leave folders at 0555, and without root nothing can be deleted from those.
        // The owner's rights are put back before the removal; errors are ignored because this is
        // only clearing up.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
        for (auto& entry : fs::recursive_directory_iterator(dir_, ignored))
            if (entry.is_directory(ignored))
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(dir_, ignored);
    }

    // Plays `scenario` on the store at `store` to its end.
    Outcome Play(const std::string& scenario, const std::string& store, bool asPlayer = false) {
        const std::string script = dir_ + "/play.scn";
        // The temporary stream closes at the end of this statement, so the whole script is on disk
        // before the game starts. The mode set next lets the player account read it whatever the
        // umask is.
        std::ofstream(script) << scenario;
        chmod(script.c_str(), 0644);
        return Run({"--headless", "--scenario", script, "--store", store}, asPlayer);
    }
    Outcome Run(const std::vector<std::string>& args, bool asPlayer = false) {
        const std::string errors = dir_ + "/err.txt";
        ChildProcess game(GameCommand(args, asPlayer), errors);
        Outcome o;
        // The output is read to its end before the wait, and the error file only after the exit,
        // when nothing more can be added to it.
        game.ReadToEnd(o.lines);
        const int status = game.Wait();
        o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        o.err = ReadAll(errors);
        return o;
    }

    // A store holding a player's progress: 5000 coins and nine levels cleared.
    void MakeStore(const std::string& store) {
        // The game itself writes the store, so the tests start from a file in its real format. The
        // highest level is stored counting from 0, hence 8 for nine levels.
        Outcome made = Play("store TotalMoney int 5000\nstore LevelCompleteT int 8\nquit\n", store);
        ASSERT_EQ(made.status, 0) << made.err;
    }
    static void ExpectProgress(const Outcome& o) {
        // A key missing from the snapshot reads as an empty string here, so lost progress fails
        // the check like changed progress does.
        EXPECT_EQ(o.Store()["TotalMoney"], "5000");
        EXPECT_EQ(o.Store()["LevelCompleteT"], "8");
    }
    // Nothing was moved aside next to `store`.
    static void ExpectNothingAside(const std::string& store) {
        // The mark ".broken-" is what the game puts in the name of a damaged store it sets aside,
        // as the test of a damaged store shows.
        for (const auto& entry : fs::directory_iterator(fs::path(store).parent_path()))
            EXPECT_EQ(entry.path().filename().string().find(".broken-"), std::string::npos) << entry.path();
    }

    // A small tmpfs of the test's own at `folder` (root only).
    bool Mount(const std::string& folder, const char* options) {
        fs::create_directories(folder);
        // Only a mount that succeeded is noted for TearDown. After a failure errno still holds the
        // reason, which the callers print when they skip.
        if (mount("tmpfs", folder.c_str(), "tmpfs", 0, options) != 0) return false;
        mounts_.push_back(folder);
        return true;
    }

    std::string dir_;
    // Mount points in the order they were mounted.
    std::vector<std::string> mounts_;
};

// Fills the file system of `folder` up to its last byte.
void FillDisk(const std::string& folder) {
    // Creates "filler", the file a test deletes to make room again. Writing goes on in blocks
    // until one fails, then byte by byte for the rest. The descriptor must be closed at the end,
    // because a deleted file keeps its space while it is open.
    const int fd = open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char> block(4096, 'x');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    // Whatever is smaller than a block.
    while (write(fd, block.data(), 1) > 0) {
    }
    close(fd);
}

// A run that waits for its scenario's lines on a pipe, so that the test can change the world under it.
class LiveGame {
  public:
    // Makes the pipe and opens its writing side before the game starts. O_CLOEXEC keeps that
    // descriptor out of the game: holding a writer itself, the game would never see the end of its
    // scenario.
    LiveGame(const std::string& dir, const std::vector<std::string>& args, bool asPlayer = false)
        : fifo_(dir + "/live.scn") {
        mkfifo(fifo_.c_str(), 0666);
        chmod(fifo_.c_str(), 0666);
        // Open for both, so that neither this nor the game's open waits for the other side.
        writer_ = open(fifo_.c_str(), O_RDWR | O_CLOEXEC);
        std::vector<std::string> all = {"--headless", "--scenario", fifo_};
        all.insert(all.end(), args.begin(), args.end());
        game_ = std::make_unique<ChildProcess>(GameCommand(all, asPlayer), dir + "/live.err");
    }
    ~LiveGame() {
        // Reached with an open pipe when a test ends without Finish. The destructor body runs
        // before game_ is destroyed, so the scenario has already ended by then.
        if (writer_ >= 0) close(writer_);
    }
    // Sends `lines`, then waits until the game has run them (a snapshot marks the end).
    void Run(const std::string& lines) {
        Send(lines + "dump\n");
        // Counting after sending is sound, because lines_ grows only when ReadLines is called: the
        // new snapshot cannot be in the count yet. The loop ends when it arrives, or when
        // ReadLines reports false.
        const size_t dumps = Count("\"dump\":true");
        while (Count("\"dump\":true") == dumps && game_->ReadLines(lines_, 10000)) {
        }
    }
    void Send(const std::string& text) {
        // The text must go out in one complete write. If the pipe is full the write waits for the
        // game to read; the largest batch here, 200 filler values, is about 45 KB.
        ASSERT_EQ(write(writer_, text.data(), text.size()), ssize_t(text.size()));
    }
    // Ends the scenario and the game.
    Outcome Finish() {
        // The quit line has to be sent before the pipe is closed. Setting writer_ to -1 then keeps
        // the destructor from closing the same descriptor number twice. Error output stays in
        // live.err, so the outcome's err is empty.
        Send("quit\n");
        close(writer_);
        writer_ = -1;
        game_->ReadToEnd(lines_);
        const int status = game_->Wait();
        Outcome o;
        o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        o.lines = lines_;
        return o;
    }
    // A copy of the lines read up to now; as Run waits for its snapshot, it covers what the last
    // Run sent.
    Outcome SoFar() const { return Outcome{-1, lines_, ""}; }

  private:
    // Counts lines, not occurrences, and compares plain text, so the part must match the printed
    // form exactly, without added spaces.
    size_t Count(const std::string& part) const {
        size_t n = 0;
        for (const auto& line : lines_) n += line.find(part) != std::string::npos;
        return n;
    }
    std::string fifo_;
    int writer_ = -1;
    std::unique_ptr<ChildProcess> game_;
    std::vector<std::string> lines_;
};

// Frames enough for the store's next try to write what waits.
const std::string kUntilRetry = "frames 301\n";

// True when any of the "saved" events lists the key, as one change may be written in a different
// event from another.
bool Contains(const std::vector<JsonNode>& saved, const std::string& key) {
    for (const auto& event : saved)
        for (const auto& item : event.Find("keys")->items)
            if (item.Text() == key) return true;
    return false;
}

TEST_F(StoreProblems, AFullDiskAtStartKeepsTheProgressVisibleAndSavesItOnceThereIsRoom) {
    if (!IsRoot()) GTEST_SKIP() << "a full disk needs a tmpfs of the test's own, which only root may mount";
    const std::string disk = dir_ + "/disk";
    if (!Mount(disk, "size=512k")) GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    const std::string store = disk + "/haulage/progress.db";
    MakeStore(store);
    // The store must exist before the disk is filled. The pipe and error file of the live game lie
    // in dir_, outside this small disk, so the lack of room hits only the store.
    FillDisk(disk);

    LiveGame game(dir_, {"--store", store});
    game.Run("start\nframes 1\nstore TotalMoney int 5100\nframes 1\n");
    Outcome early = game.SoFar();
    // The game sees both the old level and the new balance although nothing was saved, so the
    // change is being held in memory.
    EXPECT_EQ(early.Problems(), std::vector<std::string>{"full"});
    EXPECT_EQ(early.Store()["LevelCompleteT"], "8");
    EXPECT_EQ(early.Store()["TotalMoney"], "5100");
    EXPECT_TRUE(early.Events("saved").empty()) << "nothing reached the file";

    fs::remove(disk + "/filler");
    game.Run(kUntilRetry);
    Outcome done = game.Finish();
    EXPECT_EQ(done.status, 0);
    EXPECT_TRUE(Contains(done.Events("saved"), "TotalMoney"));
    ExpectNothingAside(store);
    // A fresh process can know the new balance only from the file, which proves that it was really
    // written.
    Outcome again = Play("dump\n", store);
    EXPECT_EQ(again.Store()["TotalMoney"], "5100");
    EXPECT_EQ(again.Store()["LevelCompleteT"], "8");
    EXPECT_TRUE(again.Problems().empty()) << again.err;
}

TEST_F(StoreProblems, AFullDiskDuringARunKeepsEveryWriteAndWritesItOnceThereIsRoom) {
    if (!IsRoot()) GTEST_SKIP() << "a full disk needs a tmpfs of the test's own, which only root may mount";
    const std::string disk = dir_ + "/disk";
    if (!Mount(disk, "size=512k")) GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    const std::string store = disk + "/haulage/progress.db";
    MakeStore(store);

    LiveGame game(dir_, {"--store", store});
    game.Run("start\nframes 2\n");
    // Unlike the test before, the disk fills up only after the game has started on a store with
    // room around it.
    FillDisk(disk);
    // Enough values that the commit needs room the disk no longer has.
    std::string writes;
    for (int i = 0; i < 200; ++i)
        writes += "store Filler" + std::to_string(i) + " text \"" + std::string(200, 'f') + "\"\n";
    game.Run(writes + "store TotalMoney int 6000\nframes 3\n");
    EXPECT_EQ(game.SoFar().Problems(), std::vector<std::string>{"full"});

    fs::remove(disk + "/filler");
    game.Run(kUntilRetry);
    Outcome done = game.Finish();
    EXPECT_EQ(done.status, 0);
    // Filler199 is the last of the 200 values, each 200 characters long, so the late write did not
    // stop at the first few.
    EXPECT_TRUE(Contains(done.Events("saved"), "Filler199"));
    Outcome again = Play("dump\n", store);
    EXPECT_EQ(again.Store()["TotalMoney"], "6000");
    EXPECT_EQ(again.Store()["Filler199"], "\"" + std::string(200, 'f') + "\"");
    EXPECT_EQ(again.Store()["LevelCompleteT"], "8");
}

TEST_F(StoreProblems, AReadOnlyStoreIsPlayedFromAndWrittenWhenItCanBeAgain) {
    if (IsRoot() && access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_SKIP() << "root reads and writes every file, and setpriv is missing to play as another user";
    const std::string folder = dir_ + "/haulage";
    const std::string store = folder + "/progress.db";
    MakeStore(store);
    if (IsRoot()) {
        // Under root, MakeStore left both owned by root. With the player as owner, the owner bits
        // of the modes below apply to the game.
        chown(folder.c_str(), kPlayer, kPlayerGroup);
        chown(store.c_str(), kPlayer, kPlayerGroup);
    }
    const std::string bytes = ReadAll(store);
    const struct {
        const char* name;
        // A file at 0444 cannot be written, while a folder at 0555 allows no file to be created,
        // renamed or deleted in it. The cases test each barrier alone and then both.
        mode_t folderMode, fileMode;
    } cases[] = {{"read-only file", 0755, 0444}, {"read-only folder", 0555, 0644}, {"both", 0555, 0444}};
    for (const auto& readOnly : cases) {
        SCOPED_TRACE(readOnly.name);
        chmod(store.c_str(), readOnly.fileMode);
        chmod(folder.c_str(), readOnly.folderMode);
        // No case writes to the file, so each starts again from 5000 and 5200 can come only from
        // this run's memory.
        Outcome o = Play("start\nframes 2\nstore TotalMoney int 5200\nframes 2\ndump\nquit\n", store, true);
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(o.Problems(), std::vector<std::string>{"read_only"});
        EXPECT_EQ(o.Store()["LevelCompleteT"], "8");
        EXPECT_EQ(o.Store()["TotalMoney"], "5200");
        EXPECT_TRUE(o.Events("saved").empty());
        EXPECT_TRUE(ReadAll(store) == bytes) << "the file must keep its bytes";
        ExpectNothingAside(store);
    }

    // Made writable during the run: the kept change goes to the file at the next try.
    chmod(store.c_str(), 0444);
    // The folder is writable again, so the file's own mode is all that holds the write back until
    // it changes during the run.
    chmod(folder.c_str(), 0755);
    LiveGame game(dir_, {"--store", store}, true);
    game.Run("start\nframes 2\nstore TotalMoney int 5300\nframes 1\n");
    chmod(store.c_str(), 0644);
    game.Run(kUntilRetry);
    Outcome done = game.Finish();
    EXPECT_TRUE(Contains(done.Events("saved"), "TotalMoney"));
    Outcome again = Play("dump\n", store, true);
    EXPECT_EQ(again.Store()["TotalMoney"], "5300");
    EXPECT_EQ(again.Store()["LevelCompleteT"], "8");
    EXPECT_TRUE(again.Problems().empty()) << again.err;
}

TEST_F(StoreProblems, AReadOnlyStoreInTheWindowIsPlayedFromAndThePlayerIsTold) {
    if (IsRoot() && access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_SKIP() << "root reads and writes every file, and setpriv is missing to play as another user";
    const std::string folder = dir_ + "/haulage";
    const std::string store = folder + "/progress.db";
    MakeStore(store);
    // The player needs to write the picture into this folder. The store itself may stay root's,
    // since 0444 lets everyone read it.
    if (IsRoot()) chown(folder.c_str(), kPlayer, kPlayerGroup);
    chmod(store.c_str(), 0444);
    const std::string bytes = ReadAll(store);
    // The game inherits this setting, which lets SDL draw without a display; a real display is
    // used where there is one.
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const std::string picture = folder + "/menu.png";
    Outcome window = Run({"--store", store, "--screenshot", picture, "--at", "1.5"}, true);
    // Without a picture there was no window to test, so this comes before the checks that would
    // fail for that reason alone.
    if (!fs::exists(picture)) GTEST_SKIP() << "no window could be opened here: " << window.err;
    EXPECT_EQ(window.status, 0) << window.err;
    EXPECT_NE(window.err.find("haulage: Your progress file cannot be written."), std::string::npos)
        << window.err;
    EXPECT_TRUE(ReadAll(store) == bytes);
}

TEST_F(StoreProblems, AStoreOnAReadOnlyFileSystemIsPlayedFromAndLeftAsItIs) {
    if (!IsRoot()) GTEST_SKIP() << "a read-only file system needs a tmpfs of the test's own (root only)";
    const std::string disk = dir_ + "/disk";
    if (!Mount(disk, "size=512k")) GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    const std::string store = disk + "/haulage/progress.db";
    MakeStore(store);
    const std::string bytes = ReadAll(store);
    // Remounting keeps the files, so the store is made first and then frozen. This barrier holds
    // for root as well, which is why the game needs no other account here.
    ASSERT_EQ(mount("tmpfs", disk.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=512k"), 0);
    Outcome o = Play("start\nframes 2\nstore TotalMoney int 5200\nframes 2\ndump\nquit\n", store);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.Problems(), std::vector<std::string>{"read_only"});
    EXPECT_EQ(o.Store()["LevelCompleteT"], "8");
    EXPECT_EQ(o.Store()["TotalMoney"], "5200");
    EXPECT_TRUE(ReadAll(store) == bytes);
}

TEST_F(StoreProblems, AStoreOfAnotherOwnerIsLeftAlone) {
    if (!IsRoot()) GTEST_SKIP() << "a file of another owner needs root to make it and another user to play";
    const std::string folder = dir_ + "/haulage";
    const std::string store = folder + "/progress.db";
    MakeStore(store);
    // Root's own file, 0600, in a folder the player may write to.
    chmod(store.c_str(), 0600);
    // Owning the folder, the player could rename or delete the store without being able to read
    // it. The test shows that the game does neither.
    chown(folder.c_str(), kPlayer, kPlayerGroup);
    const std::string bytes = ReadAll(store);
    Outcome o = Play("start\nframes 2\nstore TotalMoney int 1\nframes 2\ndump\nquit\n", store, true);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.Problems(), std::vector<std::string>{"unreadable"});
    // The test reads as root, so it can compare a file that the player cannot open.
    EXPECT_TRUE(ReadAll(store) == bytes);
    ExpectNothingAside(store);
    // Its owner still finds everything.
    ExpectProgress(Play("dump\n", store));
}

TEST_F(StoreProblems, ADamagedStoreIsKeptAsideAndAStoreWithNoPlaceIsKeptInMemoryAndThePlayerIsTold) {
    const std::string store = dir_ + "/haulage/progress.db";
    fs::create_directories(dir_ + "/haulage");
    // 5000 equal bytes stand for a file that is no store at all, and make it easy to check that it
    // was kept whole.
    std::ofstream(store) << std::string(5000, 'Z');
    Outcome damaged = Play("start\nframes 2\nquit\n", store);
    EXPECT_EQ(damaged.status, 0) << damaged.err;
    EXPECT_EQ(damaged.Problems(), std::vector<std::string>{"damaged"});
    std::string aside;
    for (const auto& entry : fs::directory_iterator(dir_ + "/haulage"))
        if (entry.path().filename().string().find(".broken-") != std::string::npos)
            aside = entry.path().filename().string();
    // An empty name would be found in every text, so the test stops here if nothing was set aside.
    ASSERT_FALSE(aside.empty());
    EXPECT_NE(damaged.Events("store_problem")[0].Find("text")->Text().find(aside), std::string::npos)
        << "the player is told where the file went";
    EXPECT_EQ(ReadAll(dir_ + "/haulage/" + aside), std::string(5000, 'Z'));

    // With a plain file in the folder's place, no folder can be created there, not even by root.
    std::ofstream(dir_ + "/plain") << "a file where a folder should be";
    Outcome nowhere =
        Play("start\nframes 2\nstore TotalMoney int 3\nframes 2\nquit\n", dir_ + "/plain/progress.db");
    EXPECT_EQ(nowhere.status, 0) << nowhere.err;
    EXPECT_EQ(nowhere.Problems(), std::vector<std::string>{"memory_only"});
    EXPECT_TRUE(nowhere.Events("saved").empty());
}

TEST_F(StoreProblems, ASecondCopyOnTheSameStoreIsRefusedAndTouchesNothing) {
    const std::string store = dir_ + "/haulage/progress.db";
    MakeStore(store);
    LiveGame first(dir_, {"--store", store});
    first.Run("start\nframes 2\nstore TotalMoney int 5400\nframes 2\n");
    // The first copy has run its lines and waits on the pipe, so a later difference in the bytes
    // would come from the second copy.
    const std::string bytes = ReadAll(store);

    Outcome second = Play("start\nframes 5\nstore TotalMoney int 1\nframes 5\ndump\n", store);
    EXPECT_NE(second.status, 0);
    EXPECT_NE(second.err.find("Haulage is already running with this progress file"), std::string::npos)
        << second.err;
    // The size is asserted because the next checks take element 0.
    ASSERT_EQ(second.Events("store_problem").size(), 1u);
    EXPECT_EQ(second.Events("store_problem")[0].Find("what")->Text(), "in_use");
    EXPECT_EQ(second.Events("store_problem")[0].Find("text")->Text(),
              "Haulage is already running with this progress file");
    EXPECT_TRUE(second.Events("scene").empty()) << "the second copy must not start";
    EXPECT_TRUE(ReadAll(store) == bytes);

    // A run on a store of its own is not affected.
    EXPECT_EQ(Play("start\nframes 2\nquit\n", dir_ + "/other/progress.db").status, 0);

    Outcome done = first.Finish();
    EXPECT_EQ(done.status, 0);
    // 5400 comes from the first copy; a 1 would mean that the refused copy had written after all.
    EXPECT_EQ(Play("dump\n", store).Store()["TotalMoney"], "5400");
}

TEST_F(StoreProblems, ASecondCopyInAWindowIsRefusedThere) {
    const std::string store = dir_ + "/haulage/progress.db";
    MakeStore(store);
    LiveGame first(dir_, {"--store", store});
    first.Run("start\nframes 1\n");
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const std::string picture = dir_ + "/refused.png";
    Outcome window = Run({"--store", store, "--screenshot", picture, "--at", "0.3"});
    EXPECT_EQ(window.status, 1);
    EXPECT_NE(window.err.find("Haulage is already running with this progress file"), std::string::npos)
        << window.err;
    // The refusal on the error output is checked even where no window opens. Only the picture
    // depends on one, so the skip comes last, after the first copy has ended properly.
    EXPECT_EQ(first.Finish().status, 0);
    if (!fs::exists(picture)) GTEST_SKIP() << "no window could be opened here: " << window.err;
}

}  // namespace
}  // namespace hg::reliability
