/*
 * Writes batches of changes to the SQLite store, on a thread of its own or, where none was
 * started, on the caller's. Submit queues changes under the mutex and hands out a ticket; Run
 * takes the whole queue, commits it as one transaction and publishes the ticket that WaitFor waits
 * on. Flush asks for a checkpoint in the same way, with its own pair of counters. The connection
 * and its statements are used without the lock, as one thread does the writing. The first failure
 * is final: later batches are dropped and waiters return.
 */
#include "platform/store/store_writer.h"

#include <sqlite3.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <utility>
#include <variant>

#include "platform/store/store_file.h"

namespace hg {

namespace {

constexpr const char* kUpsert =
    "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";

using Clock = std::chrono::steady_clock;

// After a batch the writer looks for the next one this often, for this long, before it sleeps until
// woken: a burst of frames with changes then costs the main thread no system call.
constexpr auto kLookOutPeriod = std::chrono::milliseconds(2);
constexpr auto kLookOutSpell = std::chrono::seconds(1);

// A write can fail as a plain I/O error when the disk ran full in the middle of it.
bool NoRoomBeside(const std::string& path) {
    // The minimum length of 1 keeps the root: "/a.db" has its slash at 0 and gives "/", not an
    // empty name.
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, std::max<size_t>(slash, 1));
    struct statvfs room {};
    return statvfs(folder.c_str(), &room) == 0 && room.f_bavail == 0;
}

int Bytes(const std::string& text) {
    return static_cast<int>(text.size());
}

}  // namespace

void StoreWriter::StatementCloser::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

StoreWriter::StoreWriter(sqlite3* db, std::string path, bool syncFolder)
    : db_(db), path_(std::move(path)), syncFolder_(syncFolder) {}

// The writer owns `db` from here on, also on failure: dropping the half-prepared writer closes it.
// The thread starts last, so it finds every statement ready.
std::unique_ptr<StoreWriter> StoreWriter::Start(sqlite3* db, std::string path, bool syncFolder,
                                                std::string& error) {
    std::unique_ptr<StoreWriter> writer(new StoreWriter(db, std::move(path), syncFolder));
    if (!writer->Prepare(error)) return nullptr;
#ifndef __EMSCRIPTEN__
    writer->thread_ = std::thread([w = writer.get()] { w->Run(); });
#endif
    return writer;
}

StoreWriter::~StoreWriter() {
    if (thread_.joinable()) {
        {
            // Set under the mutex, so that the writer cannot miss it between testing its condition
            // and going to sleep. Run still serves waiting batches and flushes before it leaves.
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    // Statements go before the connection, as sqlite3_close refuses to close one that still has
    // any.
    begin_.reset();
    commit_.reset();
    rollback_.reset();
    upsert_.reset();
    checkpoint_.reset();
    // Closing the last connection also checkpoints the log into the file.
    sqlite3_close(db_);
}

bool StoreWriter::Prepare(std::string& error) {
    const std::pair<Statement*, const char*> statements[] = {
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
        {&upsert_, kUpsert},
        {&checkpoint_, "PRAGMA wal_checkpoint(TRUNCATE)"},
    };
    for (const auto& [statement, sql] : statements) {
        sqlite3_stmt* prepared = nullptr;
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr) != SQLITE_OK) {
            error = sqlite3_errmsg(db_);
            return false;
        }
        statement->reset(prepared);
    }
    return true;
}

uint64_t StoreWriter::Submit(std::vector<StoreChange>& changes) {
    bool asleep = false;
    uint64_t ticket = 0;
    {
        std::lock_guard lock(mutex_);
        // Swapping keeps the time under the lock short. Otherwise changes are appended in order,
        // so the later of two writes to a key wins.
        if (handoff_.empty()) {
            handoff_.swap(changes);
        } else {
            for (auto& change : changes) handoff_.push_back(std::move(change));
        }
        ticket = ++submitted_;
        asleep = asleep_;
    }
    changes.clear();
    if (!thread_.joinable()) {
        CommitOnCallingThread();
        return ticket;
    }
    // A writer that is looking out for batches finds this one by itself, sparing the frame the wake-up.
    if (asleep) wake_.notify_one();
    return ticket;
}

// Also returns when the writer has failed, so a return alone does not prove that the changes were
// saved.
void StoreWriter::WaitFor(uint64_t ticket) {
    if (Committed(ticket)) return;
    std::unique_lock lock(mutex_);
    // Counted under the mutex, which Run holds when it reads the count, so no wake-up is lost and
    // none is sent when nobody waits.
    ++waiters_;
    wake_.notify_one();
    flushed_.wait(lock, [&] { return Committed(ticket) || Failed(); });
    --waiters_;
}

void StoreWriter::Flush() {
    if (!thread_.joinable()) {
        // Without a thread, Submit has already committed its changes, so only the checkpoint is
        // left to do.
        if (!(Failed() || Checkpoint())) MarkFailedLocked();
        return;
    }
    std::unique_lock lock(mutex_);
    const uint64_t ticket = ++flushesAsked_;
    wake_.notify_one();
    flushed_.wait(lock, [&] { return flushesDone_ >= ticket || Failed(); });
}

std::string StoreWriter::FailureText() const {
    std::lock_guard lock(mutex_);
    return failure_;
}

bool StoreWriter::FailedForRoom() const {
    std::lock_guard lock(mutex_);
    return failedForRoom_;
}

void StoreWriter::Run() {
    std::vector<StoreChange> batch;
    Clock::time_point lastBatch{};
    const auto ready = [&] { return stop_ || !handoff_.empty() || flushesAsked_ > flushesDone_; };
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!ready()) {
            if (Clock::now() - lastBatch < kLookOutSpell) {
                wake_.wait_for(lock, kLookOutPeriod, ready);
            } else {
                asleep_ = true;
                wake_.wait(lock, ready);
                asleep_ = false;
            }
            continue;
        }
        // Batches first, so that a flush covers everything handed over before it.
        if (!handoff_.empty()) {
            batch.swap(handoff_);
            // Read together with the swap, so it covers exactly this batch: if tickets 4 and 5
            // queued up, one commit publishes 5. The lock is then released, so Submit never waits
            // for the disk.
            const uint64_t ticket = submitted_;
            lock.unlock();
            // After a failure nothing more is written: the store keeps those changes for a retry.
            const bool written = !Failed() && CommitBatch(batch);
            batch.clear();
            lastBatch = Clock::now();
            lock.lock();
            if (written)
                committed_.store(ticket, std::memory_order_release);
            else if (!Failed())
                MarkFailed();
            if (waiters_ > 0) flushed_.notify_all();
            continue;
        }
        if (flushesAsked_ > flushesDone_) {
            // With 3 flushes asked and 1 done, one checkpoint serves both open requests; a fourth
            // that arrives meanwhile stays pending and gets its own.
            const uint64_t ticket = flushesAsked_;
            lock.unlock();
            const bool synced = Failed() || Checkpoint();
            lock.lock();
            if (!synced && !Failed()) MarkFailed();
            // Advanced after a failure too, or the loop would never get past this request to see
            // `stop_`.
            flushesDone_ = ticket;
            flushed_.notify_all();
            continue;
        }
        if (stop_) return;
    }
}

void StoreWriter::CommitOnCallingThread() {
    std::vector<StoreChange> batch;
    uint64_t ticket = 0;
    {
        std::lock_guard lock(mutex_);
        batch.swap(handoff_);
        ticket = submitted_;
    }
    // As on the writer's thread: after a failure nothing more is written.
    const bool written = !Failed() && CommitBatch(batch);
    if (written)
        committed_.store(ticket, std::memory_order_release);
    else if (!Failed())
        MarkFailedLocked();
}

// For callers that do not hold the mutex; Run holds it already and calls MarkFailed directly.
void StoreWriter::MarkFailedLocked() {
    std::lock_guard lock(mutex_);
    MarkFailed();
}

// All or nothing: a failed change undoes those before it. A failed BEGIN has opened no
// transaction, so there is nothing to roll back.
bool StoreWriter::CommitBatch(const std::vector<StoreChange>& batch) {
    if (!Step(begin_.get())) return false;
    for (const auto& change : batch) {
        if (!Write(change)) return RollBack();
    }
    if (!Step(commit_.get())) return RollBack();
    valuesWritten_.fetch_add(batch.size(), std::memory_order_release);
    return true;
}

bool StoreWriter::Write(const StoreChange& change) {
    sqlite3_stmt* upsert = upsert_.get();
    // The strings outlive the step, so SQLite need not copy them.
    sqlite3_bind_text(upsert, 1, change.key.data(), Bytes(change.key), SQLITE_STATIC);
    if (const auto* number = std::get_if<int32_t>(&change.value)) {
        sqlite3_bind_int(upsert, 2, *number);
    } else {
        const auto& text = std::get<std::string>(change.value);
        sqlite3_bind_text(upsert, 2, text.data(), Bytes(text), SQLITE_STATIC);
    }
    return Step(upsert);
}

bool StoreWriter::RollBack() {
    // A failed commit may already have ended the transaction.
    if (sqlite3_get_autocommit(db_) == 0) {
        // Step overwrites the error fields if the rollback fails as well; the first cause is the
        // one to report.
        std::string cause = lastError_;
        const int code = lastCode_, error = lastErrno_;
        Step(rollback_.get());
        lastError_ = std::move(cause);
        lastCode_ = code, lastErrno_ = error;
    }
    return false;
}

bool StoreWriter::Checkpoint() {
    if (!Step(checkpoint_.get())) return false;
    if (syncFolder_) SyncParentFolder(path_);
    // The folder entry needs syncing just once, after the first checkpoint that succeeds.
    syncFolder_ = false;
    return true;
}

bool StoreWriter::Step(sqlite3_stmt* statement) {
    const int result = sqlite3_step(statement);
    const bool ok = result == SQLITE_DONE || result == SQLITE_ROW;
    if (!ok) {
        // Read before the reset, as later calls on the connection may replace them.
        lastError_ = sqlite3_errmsg(db_);
        lastCode_ = sqlite3_extended_errcode(db_);
        lastErrno_ = sqlite3_system_errno(db_);
    }
    sqlite3_reset(statement);
    return ok;
}

// The mutex must be held. The low byte is the primary code: SQLITE_IOERR_WRITE, 778, gives 10, a
// plain I/O error, so errno and the free space decide.
void StoreWriter::MarkFailed() {
    failure_ = lastError_;
    failedForRoom_ = (lastCode_ & 0xff) == SQLITE_FULL || lastErrno_ == ENOSPC || lastErrno_ == EDQUOT ||
                     lastErrno_ == EFBIG || NoRoomBeside(path_);
    failed_.store(true, std::memory_order_release);
    flushed_.notify_all();
}

}  // namespace hg
