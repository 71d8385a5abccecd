#pragma once
// The progress store kept in one SQLite file. Every value is loaded when the store opens and read from
// memory; the changes of a frame go to a writer thread, which commits them as one transaction, so the
// frame never waits for the disk. While the file cannot be written (read-only, a full disk) the changes
// wait in memory, and every few seconds the store tries to write them again.
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/store.h"
#include "platform/store/store_file.h"

namespace hg {

class StoreWriter;
struct Database;

// One value as it goes to the file.
struct StoreChange {
    std::string key;
    StoreValue value;
};

class SqliteStore final : public MemoryStore {
  public:
    // Frames between two tries to write changes that wait in memory (five seconds at 60 frames a second).
    static constexpr int kRetryFrames = 300;

    // Opens the store at `path` as OpenStoreFile does: the file's store, or one in memory that says why.
    static std::unique_ptr<ProgressStore> OpenFile(const std::string& path, const StoreLogger& log);
    // The same, null when the file could not be used at all.
    static std::unique_ptr<SqliteStore> Open(const std::string& path, const StoreLogger& log);

    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;
    ~SqliteStore() override;

    bool SetInt(std::string_view key, int32_t value) override;
    bool SetString(std::string_view key, std::string_view value) override;
    void CommitFrame() override;
    void WaitForPreviousFrame() override;
    void Flush() override;
    std::vector<std::string> WaitForLastFrameSaved() override;

    // Whether changes go to the file now (false while they wait in memory).
    bool Writing() const { return writer_ != nullptr; }
    // How many values the writers have put into the file so far (diagnostics).
    uint64_t ValuesWritten() const;

  private:
    // A hand-over to the writer and the keys it carries.
    struct Batch {
        uint64_t ticket;
        std::vector<std::string> keys;
    };

    SqliteStore(std::string path, StoreLogger log, StoreFileLock lock);
    // The store on a file found to be ours: writing, or with its changes waiting when it cannot be written.
    static std::unique_ptr<ProgressStore> Start(const std::string& path, const StoreLogger& say,
                                                StoreFileLock lock, Database database,
                                                const std::string& movedTo);
    std::vector<StoreChange> TakeChanges();
    void Submit();
    // After the writer failed: what it had not written waits in memory, and the player is told.
    void CheckWriter();
    // Moves the hand-overs that are in the file to the saved keys.
    void CollectSaved();
    void StartWaiting(StoreProblem why, const std::string& detail);
    // Opens the file for writing again; true when the waiting changes go to it from now on.
    bool TryToWriteAgain();

    std::string path_;
    StoreLogger log_;
    // Declared before the writer so that the file stays locked until the writer has closed it.
    StoreFileLock lock_;
    std::unique_ptr<StoreWriter> writer_;
    // Keys changed since the last hand-over (or, while waiting, since the last write that worked).
    std::set<std::string, std::less<>> changed_;
    std::deque<Batch> inFlight_;
    std::set<std::string, std::less<>> saved_;
    // The writer's hand-over numbers: the latest one, and the latest as of the frame before.
    uint64_t frameTicket_ = 0;
    uint64_t previousFrameTicket_ = 0;
    uint64_t valuesWrittenBefore_ = 0;
    int framesWaiting_ = 0;
    // Since the last failure nothing has reached the file.
    bool failedQuietly_ = false;
};

}  // namespace hg
