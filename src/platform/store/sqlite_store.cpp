/*
 * Opens the progress file under a lock, loads its values into memory and passes changed keys to a
 * writer in numbered batches. A key moves from changed_ to inFlight_ when CommitFrame or Flush
 * submits it, and on to saved_ once the writer reports its ticket committed. If the writer fails,
 * CheckWriter returns the unsaved keys to changed_ and drops the writer; later frames then try to
 * start a new one. When the file cannot be used at all, opening gives a plain memory store with a
 * notice.
 */
#include "platform/store/sqlite_store.h"

#include <sqlite3.h>

#include <utility>

#include "platform/store/store_database.h"
#include "platform/store/store_writer.h"

namespace hg {

namespace {

// What the player is told, in plain words.
constexpr const char* kReadOnlyText =
    "Your progress file cannot be written. You can play on: new progress is kept while the game runs "
    "and saved as soon as the file can be written again.";
constexpr const char* kFullText =
    "The disk is full, so your progress cannot be saved right now. You can play on: new progress is kept "
    "while the game runs and saved as soon as there is room again.";
constexpr const char* kInUseText = "Haulage is already running with this progress file";
// Also told for a file that is not a store of this game and for a damaged one that could not be
// moved aside, so the wording has to fit all three.
constexpr const char* kUnreadableText =
    "Your progress file cannot be read, so this game starts without it and saves nothing. The file is "
    "left as it is.";
constexpr const char* kMemoryOnlyText =
    "Your progress cannot be saved on this computer: it is kept only while the game runs.";

std::string FileName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DamagedText(const std::string& aside) {
    return "Your progress file was damaged and could not be read. It was kept as " + FileName(aside) +
           ", and the game starts with new progress.";
}

// The outcome of an open that leaves the file alone: a store in memory that says why.
std::unique_ptr<ProgressStore> InMemory(const StoreLogger& log, StoreProblem why, const char* text,
                                        const std::string& detail) {
    // A second copy does not run at all.
    const std::string line =
        detail + (why == StoreProblem::InUse ? "; this copy does not start"
                                             : "; this run keeps its progress in memory only");
    log(true, line);
    auto store = std::make_unique<MemoryStore>();
    store->Tell({why, text, line});
    return store;
}

}  // namespace

SqliteStore::SqliteStore(std::string path, StoreLogger log, StoreFileLock lock)
    : path_(std::move(path)), log_(std::move(log)), lock_(std::move(lock)) {}

// The flush runs while the writer and the lock still exist, as members are destroyed only after
// this body.
SqliteStore::~SqliteStore() {
    Flush();
}

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, const StoreLogger& log) {
    std::unique_ptr<ProgressStore> store = OpenFile(path, log);
    // The cast fails for the memory store that OpenFile falls back to; that store is then freed
    // here, along with its notice.
    if (auto* file = dynamic_cast<SqliteStore*>(store.get())) {
        // Ownership is given up before the pointer is wrapped again, so the object never has two
        // owners.
        store.release();
        return std::unique_ptr<SqliteStore>(file);
    }
    return nullptr;
}

namespace {

// The lock's refusals: every one leaves the file alone. Null when the file is held.
std::unique_ptr<ProgressStore> Refusal(StoreFileLock::Result held, const StoreLogger& say,
                                       const std::string& name, const std::string& error) {
    switch (held) {
        case StoreFileLock::Result::TakenByOther:
            // Its file belongs to the other copy, which may still write to it.
            return InMemory(say, StoreProblem::InUse, kInUseText,
                            name + " is in use by another running copy of the game");
        case StoreFileLock::Result::Unreadable:
            return InMemory(say, StoreProblem::Unreadable, kUnreadableText,
                            name + " cannot be read (" + error + ")");
        case StoreFileLock::Result::CannotOpen:
            return InMemory(say, StoreProblem::MemoryOnly, kMemoryOnlyText,
                            name + " cannot be created (" + error + ")");
        // A lock that allows only reading is no refusal: the values can still be loaded, and
        // changes then wait in memory.
        case StoreFileLock::Result::Held:
        case StoreFileLock::Result::HeldReadOnly:
            break;
    }
    return nullptr;
}

// What the file is: opened for writing when it may be written; else, or when that fails for a reason that
// says nothing of its contents, read as it is without touching it.
Database OpenOrRead(const std::string& path, bool writable) {
    // A file that may not be written is not opened here at all; reaching the read below then
    // depends on a default Database holding the verdict CannotUse.
    Database database = writable ? OpenDatabase(path) : Database{};
    if (!writable) database.reason = "the file may only be read";
    if (database.verdict == Verdict::ReadOnly)
        database.reason = "written in a format this game can read but not write";
    if (database.verdict != Verdict::CannotUse) return database;
    Database read = ReadDatabase(path);
    // Start needs this to tell a full disk from a read-only file, and the second read knows
    // nothing of the failed write.
    read.noRoom = database.noRoom;
    // If the read worked, only the obstacle to writing matters; otherwise both reasons are given,
    // joined by a semicolon.
    read.reason = read.verdict == Verdict::ReadOnly ? database.reason : database.reason + "; " + read.reason;
    return read;
}

}  // namespace

std::unique_ptr<ProgressStore> SqliteStore::OpenFile(const std::string& path, const StoreLogger& log) {
    // An empty logger is replaced by one that does nothing, so the code from here on can call it
    // without checking.
    const StoreLogger say = log ? log : StoreLogger([](bool, const std::string&) {});
    const std::string name = "progress store " + path;
    std::string error;
    if (!MakeParentFolders(path, error))
        return InMemory(say, StoreProblem::MemoryOnly, kMemoryOnlyText,
                        name + " cannot be created (" + error + ")");

    StoreFileLock lock;
    std::string movedTo;
    // Runs at most twice: a damaged file is moved aside and the path tried afresh, and a second
    // damaged verdict ends it because movedTo is set by then.
    for (;;) {
        const StoreFileLock::Result held = lock.Acquire(path, error);
        if (auto refused = Refusal(held, say, name, error)) return refused;
        Database database = OpenOrRead(path, held == StoreFileLock::Result::Held);
        if (database.verdict == Verdict::CannotUse)
            return InMemory(say, StoreProblem::Unreadable, kUnreadableText,
                            name + " cannot be read (" + database.reason + ")");
        if (database.verdict == Verdict::NotOurs)
            return InMemory(
                say, StoreProblem::Unreadable, kUnreadableText,
                name + " is not a store of this game (" + database.reason + ") and is left alone");
        // The lock goes into the store so that it is held as long as the store lives. The name of
        // the moved file goes along because only now is there a store to hold that notice.
        if (database.verdict != Verdict::Damaged)
            return Start(path, say, std::move(lock), std::move(database), movedTo);
        if (!movedTo.empty())
            return InMemory(say, StoreProblem::Damaged, kMemoryOnlyText,
                            name + " is not usable even when new (" + database.reason + ")");
        // A damaged file is kept next to itself for whoever wants to look at it.
        std::string moveError;
        movedTo = MoveAside(path, moveError);
        if (movedTo.empty())
            return InMemory(say, StoreProblem::Damaged, kUnreadableText,
                            name + " is not a readable store (" + database.reason +
                                ") and cannot be moved aside (" + moveError + ")");
        say(true, name + " is not a readable store (" + database.reason + "); moved it to " + movedTo +
                      " and started an empty store");
    }
}

std::unique_ptr<ProgressStore> SqliteStore::Start(const std::string& path, const StoreLogger& say,
                                                  StoreFileLock lock, Database database,
                                                  const std::string& movedTo) {
    const std::string name = "progress store " + path;
    // The constructor is private, which rules out make_unique.
    std::unique_ptr<SqliteStore> store(new SqliteStore(path, say, std::move(lock)));
    if (!movedTo.empty())
        store->Tell(
            {StoreProblem::Damaged, DamagedText(movedTo), name + " was damaged; moved it to " + movedTo});
    for (const auto& key : database.skippedKeys)
        say(true, name + ": the value of key \"" + key +
                      "\" is neither a 32-bit integer nor a text and is ignored");
    // Filled directly rather than through the setters, so loaded values do not count as changes
    // and are not written back.
    store->values_ = std::move(database.values);
    if (database.verdict == Verdict::Ready) {
        std::string error;
        store->writer_ = StoreWriter::Start(database.db, path, store->lock_.FoundEmpty(), error);
        if (store->writer_) {
            say(false, name + ": " + std::to_string(store->values_.size()) + " values loaded");
            return store;
        }
        // A writer that would not start joins the path of a read-only file: the values are usable
        // and changes wait for a retry.
        database.reason = error;
    }
    say(false, name + ": " + std::to_string(store->values_.size()) + " values read");
    store->StartWaiting(database.noRoom ? StoreProblem::Full : StoreProblem::ReadOnly,
                        name + " cannot be written (" + database.reason + ")");
    return store;
}

bool SqliteStore::SetInt(std::string_view key, int32_t value) {
    // Setting a value that is already there marks nothing, which spares the file a write.
    if (!MemoryStore::SetInt(key, value)) return false;
    changed_.emplace(key);
    return true;
}

bool SqliteStore::SetString(std::string_view key, std::string_view value) {
    if (!MemoryStore::SetString(key, value)) return false;
    changed_.emplace(key);
    return true;
}

// The changed keys with their values as they are now: a key written twice in a frame goes once.
std::vector<StoreChange> SqliteStore::TakeChanges() {
    std::vector<StoreChange> changes;
    changes.reserve(changed_.size());
    // Relies on every changed key being in values_: the setters store the value before they mark
    // the key.
    for (const std::string& key : changed_) changes.push_back({key, values_.find(key)->second});
    changed_.clear();
    return changes;
}

void SqliteStore::Submit() {
    // A frame without changes gets no ticket, so frameTicket_ keeps naming the last real
    // hand-over. Callers make sure there is a writer.
    if (changed_.empty()) return;
    // The keys are copied first because TakeChanges empties the set.
    std::vector<std::string> keys(changed_.begin(), changed_.end());
    std::vector<StoreChange> changes = TakeChanges();
    frameTicket_ = writer_->Submit(changes);
    inFlight_.push_back({frameTicket_, std::move(keys)});
}

void SqliteStore::CommitFrame() {
    // Remembered before this frame's hand-over replaces it. If the last ticket was 7 and this
    // frame gets 8, WaitForPreviousFrame waits for 7 while 8 may still be on its way.
    previousFrameTicket_ = frameTicket_;
    CheckWriter();
    // The counter moves only while there is no writer, so the 300th waiting frame makes the try.
    // If it works, the line below hands over everything that waited in the same call.
    if (!writer_ && ++framesWaiting_ >= kRetryFrames) TryToWriteAgain();
    if (writer_) Submit();
}

void SqliteStore::WaitForPreviousFrame() {
    CheckWriter();
    if (!writer_) return;
    writer_->WaitFor(previousFrameTicket_);
    // The writer may have failed during the wait, so it is checked again before its results are
    // collected.
    CheckWriter();
    CollectSaved();
}

std::vector<std::string> SqliteStore::WaitForLastFrameSaved() {
    if (writer_) writer_->WaitFor(frameTicket_);
    CheckWriter();
    CollectSaved();
    // Keys saved since the last call, not just those of the last frame. Keys of a failed batch are
    // absent, as CheckWriter has put them back among the changes.
    std::vector<std::string> keys(saved_.begin(), saved_.end());
    saved_.clear();
    return keys;
}

void SqliteStore::Flush() {
    CheckWriter();
    // The game is closing: one more try for what waits.
    if (!writer_ && !changed_.empty()) TryToWriteAgain();
    if (writer_) {
        Submit();
        writer_->Flush();
        CheckWriter();
        CollectSaved();
    }
    // Asked again rather than as an else, since the writer can fail during the flush above and
    // hand its keys back.
    if (!writer_ && !changed_.empty()) {
        log_(true, "progress store " + path_ + ": " + std::to_string(changed_.size()) +
                       " changed values could not be written and are lost when the game closes");
        // Emptied so that a second Flush, such as the destructor's after an explicit one, does not
        // warn of the same values again.
        changed_.clear();
    }
}

void SqliteStore::CollectSaved() {
    const uint64_t committed = writer_ ? writer_->CommittedTicket() : 0;
    // Batches are queued in ticket order, so the loop can stop at the first one not committed:
    // with 4, 5 and 6 queued and 5 committed, 4 and 5 leave and 6 stays. Without a writer the
    // limit is 0 and nothing leaves.
    while (!inFlight_.empty() && inFlight_.front().ticket <= committed) {
        saved_.insert(inFlight_.front().keys.begin(), inFlight_.front().keys.end());
        inFlight_.pop_front();
        // Something reached the file, so the next failure is news and gets logged.
        failedQuietly_ = false;
    }
}

uint64_t SqliteStore::ValuesWritten() const {
    return valuesWrittenBefore_ + (writer_ ? writer_->ValuesWritten() : 0);
}

void SqliteStore::CheckWriter() {
    if (!writer_ || !writer_->Failed()) return;
    // Must come before the keys are put back and the writer is dropped: batches committed before
    // the failure count as saved and are not written twice.
    CollectSaved();
    // What the writer had not put into the file goes back to the changes, with its values as they are.
    for (const Batch& batch : inFlight_) changed_.insert(batch.keys.begin(), batch.keys.end());
    inFlight_.clear();
    const StoreProblem why = writer_->FailedForRoom() ? StoreProblem::Full : StoreProblem::ReadOnly;
    const std::string detail =
        "progress store " + path_ + " cannot be written (" + writer_->FailureText() + ")";
    // The count goes with the writer, so it is added to the running total first.
    valuesWrittenBefore_ += writer_->ValuesWritten();
    writer_.reset();
    // A writer's hand-overs are numbered from one: the next writer starts the count again.
    frameTicket_ = previousFrameTicket_ = 0;
    StartWaiting(why, detail);
}

void SqliteStore::StartWaiting(StoreProblem why, const std::string& detail) {
    framesWaiting_ = 0;
    const std::string line = detail + "; changes are kept in memory and written when it can be written again";
    // A retry that fails as the write before it did is no news.
    if (!failedQuietly_) log_(true, line);
    failedQuietly_ = true;
    // Told even when the log line is held back, so a disk that fills up after a read-only failure
    // still gets its own notice; Tell drops repeats of a kind.
    Tell({why, why == StoreProblem::Full ? kFullText : kReadOnlyText, line});
}

bool SqliteStore::TryToWriteAgain() {
    // Reset before anything can fail, so a failed try waits the full number of frames again.
    framesWaiting_ = 0;
    // A file put in its place meanwhile is not the one these values came from.
    if (!lock_.StillNames(path_)) return false;
    Database database = OpenDatabase(path_);
    if (database.verdict != Verdict::Ready) return false;
    std::string error;
    writer_ = StoreWriter::Start(database.db, path_, lock_.FoundEmpty(), error);
    if (!writer_) return false;
    // The values in memory are the newer ones: those read now are not needed.
    log_(false, "progress store " + path_ + " can be written again; " + std::to_string(changed_.size()) +
                    " changed values go to it now");
    // Nothing is handed over here: both callers submit the waiting changes right afterwards.
    return true;
}

// Only leaves a notice and logs nothing, unlike InMemory; the detail is kept just as the caller
// worded it.
std::unique_ptr<ProgressStore> MemoryOnlyStore(const std::string& detail) {
    auto store = std::make_unique<MemoryStore>();
    store->Tell({StoreProblem::MemoryOnly, kMemoryOnlyText, detail});
    return store;
}

std::unique_ptr<ProgressStore> OpenStoreFile(const std::string& path, StoreLogger log) {
    return SqliteStore::OpenFile(path, log);
}

}  // namespace hg
