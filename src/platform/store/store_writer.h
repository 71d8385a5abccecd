#pragma once
// The thread that puts the progress store's changes into its SQLite file. Each batch handed over is
// committed as one transaction; only this thread touches the connection once it runs. Where there are
// no threads (the browser) each batch is committed on the caller's thread as it is handed over.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/store/sqlite_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace hg {

class StoreWriter {
  public:
    // Takes over the open connection `db` (closed with the writer) and starts the thread. Null with
    // `error` set when its statements cannot be prepared. `syncFolder`: the file is new, so its folder
    // entry must reach the disk at the first flush.
    static std::unique_ptr<StoreWriter> Start(sqlite3* db, std::string path, bool syncFolder,
                                              std::string& error);

    StoreWriter(const StoreWriter&) = delete;
    StoreWriter& operator=(const StoreWriter&) = delete;
    // Commits whatever was handed over, then closes the file.
    ~StoreWriter();

    // Takes every change out of `changes`; they are committed together (with any batch still waiting).
    // Returns the hand-over's number for WaitFor.
    uint64_t Submit(std::vector<StoreChange>& changes);
    // Returns when hand-over `ticket` and those before it are committed (in the file, which a crash of
    // the game does not undo), or the writer has failed. Wakes the writer if it is looking out.
    void WaitFor(uint64_t ticket);
    bool Committed(uint64_t ticket) const { return committed_.load(std::memory_order_acquire) >= ticket; }
    // The last hand-over in the file: after a failure, those after it are not.
    uint64_t CommittedTicket() const { return committed_.load(std::memory_order_acquire); }
    // Returns when everything submitted is on the disk, or the writer has failed.
    void Flush();

    // After its first failure the writer touches the file no more.
    bool Failed() const { return failed_.load(std::memory_order_acquire); }
    std::string FailureText() const;
    // Whether the failure came from a lack of room (a full disk, a quota, a file size limit).
    bool FailedForRoom() const;
    uint64_t ValuesWritten() const { return valuesWritten_.load(std::memory_order_acquire); }

  private:
    struct StatementCloser {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementCloser>;

    StoreWriter(sqlite3* db, std::string path, bool syncFolder);
    bool Prepare(std::string& error);
    void Run();
    void CommitOnCallingThread();
    void MarkFailedLocked();
    bool CommitBatch(const std::vector<StoreChange>& batch);
    bool Write(const StoreChange& change);
    bool RollBack();
    bool Checkpoint();
    bool Step(sqlite3_stmt* statement);
    void MarkFailed();

    sqlite3* db_;
    const std::string path_;
    bool syncFolder_;
    Statement begin_, commit_, rollback_, upsert_, checkpoint_;
    // Written by the writer thread only.
    std::string lastError_;
    int lastCode_ = 0;
    int lastErrno_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable flushed_;
    std::vector<StoreChange> handoff_;
    uint64_t submitted_ = 0;
    int waiters_ = 0;
    uint64_t flushesAsked_ = 0;
    uint64_t flushesDone_ = 0;
    bool stop_ = false;
    // The writer waits without looking out for batches: a hand-over has to wake it.
    bool asleep_ = false;
    std::string failure_;
    bool failedForRoom_ = false;
    std::atomic<bool> failed_{false};
    std::atomic<uint64_t> valuesWritten_{0};
    // The number of the last hand-over committed.
    std::atomic<uint64_t> committed_{0};
    std::thread thread_;
};

}  // namespace hg
