#pragma once
// The progress store kept in one SQLite file. Every value is loaded when the store opens and read from
// memory; the changes of a frame go to a writer thread, which commits them as one transaction, so the
// frame never waits for the disk.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/store.h"
#include "platform/store/store_file.h"

namespace hg {

class StoreWriter;

// One value as it goes to the file.
struct StoreChange {
    std::string key;
    StoreValue value;
};

class SqliteStore final : public MemoryStore {
  public:
    // Opens the store at `path`, moving aside a file that is not a readable store. Null when this run
    // has to keep its progress in memory (the reason went to `log`).
    static std::unique_ptr<SqliteStore> Open(const std::string& path, const StoreLogger& log);

    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;
    ~SqliteStore() override;

    bool SetInt(std::string_view key, int32_t value) override;
    bool SetString(std::string_view key, std::string_view value) override;
    void CommitFrame() override;
    void WaitForPreviousFrame() override;
    void Flush() override;

    // How many values the writer has put into the file so far (diagnostics).
    uint64_t ValuesWritten() const;

  private:
    SqliteStore(std::string path, StoreLogger log, StoreFileLock lock, std::unique_ptr<StoreWriter> writer);
    void Queue(std::string_view key, StoreValue value);
    void Set(std::string_view key, const StoreValue& value);
    // After the writer failed: says so once and keeps everything in memory from then on.
    bool WriterFailed();

    std::string path_;
    StoreLogger log_;
    // Declared before the writer so that the file stays locked until the writer has closed it.
    StoreFileLock lock_;
    std::unique_ptr<StoreWriter> writer_;
    std::vector<StoreChange> pending_;
    // The writer's hand-over numbers: the latest one, and the latest as of the frame before.
    uint64_t frameTicket_ = 0;
    uint64_t previousFrameTicket_ = 0;
    bool writing_ = true;
};

}  // namespace hg
