#include "platform/store/sqlite_store.h"

#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <utility>

#include "platform/store/store_writer.h"

namespace hg {

namespace {

constexpr int64_t kSchemaVersion = 1;
// The value column keeps what it is given, an integer or a text, so its type travels with it.
constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT, WITHOUT ROWID;"
    "PRAGMA user_version = 1;"
    "COMMIT;";

using Values = std::map<std::string, StoreValue, std::less<>>;

// What opening the file found out about it.
enum class Verdict { Ready, NotAStore, CannotUse };

struct Database {
    Verdict verdict = Verdict::CannotUse;
    std::string reason;
    sqlite3* db = nullptr;  // open (and owned by the receiver) when Ready
    Values values;
    std::vector<std::string> skippedKeys;
};

struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using DatabaseHandle = std::unique_ptr<sqlite3, DatabaseCloser>;

struct StatementCloser {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementCloser>;

// Failures that say nothing about the file's contents: the file is kept and left alone.
Verdict ReadFailure(int result) {
    switch (result & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH:
        case SQLITE_READONLY:
        case SQLITE_FULL:
            return Verdict::CannotUse;
        default:
            return Verdict::NotAStore;
    }
}

Database Fail(Database& database, Verdict verdict, std::string reason) {
    database.verdict = verdict;
    database.reason = std::move(reason);
    return std::move(database);
}

// Runs `sql` and reads the first column of its first row into `text` (empty when there is no row).
bool QueryText(sqlite3* db, const char* sql, std::string& text, int& result) {
    sqlite3_stmt* raw = nullptr;
    result = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    StatementHandle statement(raw);
    if (result != SQLITE_OK) return false;
    result = sqlite3_step(raw);
    if (result == SQLITE_ROW) {
        const auto* column = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
        text.assign(column ? column : "", static_cast<size_t>(sqlite3_column_bytes(raw, 0)));
        return true;
    }
    text.clear();
    return result == SQLITE_DONE;
}

bool QueryInt(sqlite3* db, const char* sql, int64_t& number, int& result) {
    sqlite3_stmt* raw = nullptr;
    result = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    StatementHandle statement(raw);
    if (result != SQLITE_OK) return false;
    result = sqlite3_step(raw);
    if (result != SQLITE_ROW) return false;
    number = sqlite3_column_int64(raw, 0);
    return true;
}

bool Execute(sqlite3* db, const char* sql, int& result) {
    result = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    return result == SQLITE_OK;
}

void ReadRow(sqlite3_stmt* row, Database& database) {
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(row, 0)));
    if (sqlite3_column_type(row, 1) == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
        std::string value(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(row, 1)));
        database.values.emplace(std::move(key), std::move(value));
        return;
    }
    const int64_t number = sqlite3_column_int64(row, 1);
    const bool fits =
        number >= std::numeric_limits<int32_t>::min() && number <= std::numeric_limits<int32_t>::max();
    if (sqlite3_column_type(row, 1) == SQLITE_INTEGER && fits) {
        database.values.emplace(std::move(key), static_cast<int32_t>(number));
        return;
    }
    database.skippedKeys.push_back(std::move(key));
}

bool LoadValues(sqlite3* db, Database& database, int& result) {
    sqlite3_stmt* raw = nullptr;
    result = sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &raw, nullptr);
    StatementHandle statement(raw);
    if (result != SQLITE_OK) return false;
    while ((result = sqlite3_step(raw)) == SQLITE_ROW) ReadRow(raw, database);
    return result == SQLITE_DONE;
}

// Commits append to a log and need no disk sync; the sync comes with each checkpoint.
bool UseWriteAheadLog(sqlite3* db, int& result) {
    std::string mode;
    if (!QueryText(db, "PRAGMA journal_mode = WAL", mode, result)) return false;
    const char* synchronous = mode == "wal" ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = FULL";
    return Execute(db, synchronous, result) && Execute(db, "PRAGMA journal_size_limit = 1048576", result);
}

uintmax_t SizeOf(const std::string& path) {
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

// What is wrong with the file before SQLite sees it, which would replay or drop a log lying next to it.
std::string FileProblem(const std::string& path) {
    if (SizeOf(path) == 0) {
        // A crash while the store was being created leaves its rollback journal, which SQLite rolls back
        // to the empty file; a write-ahead log, though, is only ever written next to a store with content.
        return SizeOf(path + "-wal") > 0 ? "empty, with a log left next to it" : "";
    }
    static constexpr char kMagic[] = "SQLite format 3";
    char header[sizeof kMagic] = {};
    std::ifstream(path, std::ios::binary).read(header, sizeof header);
    if (std::memcmp(header, kMagic, sizeof kMagic) != 0) return "not an SQLite database";
    return "";
}

// Checks that the file at `path` is a store of ours (an empty file becomes one) and loads it.
Database OpenDatabase(const std::string& path) {
    Database database;
    if (std::string problem = FileProblem(path); !problem.empty())
        return Fail(database, Verdict::NotAStore, std::move(problem));
    sqlite3* raw = nullptr;
    int result = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    DatabaseHandle db(raw);
    if (result != SQLITE_OK)
        return Fail(database, Verdict::CannotUse, raw ? sqlite3_errmsg(raw) : "out of memory");
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, 2000);
    // Until the file has proved to be ours, closing must not fold its log into it.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    int64_t version = 0;
    int64_t objects = 0;
    if (!QueryInt(raw, "PRAGMA user_version", version, result) ||
        !QueryInt(raw, "SELECT count(*) FROM sqlite_schema", objects, result))
        return Fail(database, ReadFailure(result), sqlite3_errmsg(raw));
    const bool isNew = version == 0 && objects == 0;
    if (!isNew && version != kSchemaVersion)
        return Fail(database, Verdict::NotAStore,
                    "schema version " + std::to_string(version) + " where " + std::to_string(kSchemaVersion) +
                        " was expected");
    // A file format newer than this SQLite writes opens read-only: what it holds goes on in a new file.
    if (sqlite3_db_readonly(raw, "main") == 1) {
        std::string check;
        if (!isNew && QueryText(raw, "PRAGMA integrity_check", check, result) && check == "ok" &&
            !LoadValues(raw, database, result))
            database.values.clear();
        return Fail(database, Verdict::NotAStore, "written in a format this game can read but not write");
    }
    // A damaged file can look empty: its refusal says which it is.
    if (isNew && !Execute(raw, kCreateSchema, result))
        return Fail(database, ReadFailure(result), std::string("cannot write it: ") + sqlite3_errmsg(raw));
    // The log is switched on before the check: after an integrity check, SQLite refuses every later
    // checkpoint of a connection that then changes its journal mode (a store left by a crash during its
    // creation is still in rollback mode).
    if (!UseWriteAheadLog(raw, result))
        return Fail(database, ReadFailure(result), std::string("cannot write it: ") + sqlite3_errmsg(raw));
    // Also a new store: a damaged file can look empty. The full check, as the quick one misses rows out
    // of key order, which then take other keys' writes.
    std::string check;
    if (!QueryText(raw, "PRAGMA integrity_check", check, result))
        return Fail(database, ReadFailure(result), sqlite3_errmsg(raw));
    if (check != "ok") return Fail(database, Verdict::NotAStore, "damaged: " + check);
    if (!isNew && !LoadValues(raw, database, result))
        return Fail(database, ReadFailure(result), sqlite3_errmsg(raw));
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    database.verdict = Verdict::Ready;
    database.db = db.release();
    return database;
}

std::nullptr_t RunFromMemory(const StoreLogger& log, const std::string& problem) {
    log(true, problem + "; this run keeps its progress in memory only");
    return nullptr;
}

}  // namespace

SqliteStore::SqliteStore(std::string path, StoreLogger log, StoreFileLock lock,
                         std::unique_ptr<StoreWriter> writer)
    : path_(std::move(path)), log_(std::move(log)), lock_(std::move(lock)), writer_(std::move(writer)) {}

SqliteStore::~SqliteStore() {
    Flush();
}

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, const StoreLogger& log) {
    const StoreLogger say = log ? log : StoreLogger([](bool, const std::string&) {});
    const std::string name = "progress store " + path;
    std::string error;
    if (!MakeParentFolders(path, error))
        return RunFromMemory(say, name + " cannot be created (" + error + ")");

    StoreFileLock lock;
    bool startedAfresh = false;
    // The values of a file that could be read but not kept, for the new file that replaces it.
    Values carried;
    for (;;) {
        Database database;
        switch (lock.Acquire(path, error)) {
            case StoreFileLock::Result::TakenByOther:
                // Its file belongs to the other copy, which may still write to it: it is left alone.
                return RunFromMemory(say, name + " is in use by another running copy of the game");
            case StoreFileLock::Result::CannotWrite:
                return RunFromMemory(say, name + " cannot be written (" + error + ")");
            case StoreFileLock::Result::Unreadable:
                break;
            case StoreFileLock::Result::Held:
                database = OpenDatabase(path);
                if (database.verdict == Verdict::CannotUse)
                    return RunFromMemory(say, name + " cannot be used (" + database.reason + ")");
                if (database.verdict == Verdict::Ready) {
                    for (const auto& key : database.skippedKeys)
                        say(true, name + ": the value of key \"" + key +
                                      "\" is neither a 32-bit integer nor a text and is ignored");
                    auto writer = StoreWriter::Start(database.db, path, lock.FoundEmpty(), error);
                    if (!writer) return RunFromMemory(say, name + " cannot be used (" + error + ")");
                    say(false, name + ": " + std::to_string(database.values.size()) + " values loaded");
                    std::unique_ptr<SqliteStore> store(
                        new SqliteStore(path, say, std::move(lock), std::move(writer)));
                    store->values_ = std::move(database.values);
                    for (const auto& [key, value] : carried) store->Set(key, value);
                    return store;
                }
                error = database.reason;
                carried = std::move(database.values);
                break;
        }
        if (startedAfresh) return RunFromMemory(say, name + " is not usable even when new (" + error + ")");
        // A file that is not a store is kept next to itself for whoever wants to look at it.
        std::string moveError;
        const std::string aside = MoveAside(path, moveError);
        if (aside.empty())
            return RunFromMemory(say, name + " is not a readable store (" + error +
                                          ") and cannot be moved aside (" + moveError + ")");
        if (carried.empty())
            say(true, name + " is not a readable store (" + error + "); moved it to " + aside +
                          " and started an empty store");
        else
            say(true, name + " cannot be kept (" + error + "); moved it to " + aside +
                          " and started a new store with its " + std::to_string(carried.size()) + " values");
        startedAfresh = true;
    }
}

void SqliteStore::Set(std::string_view key, const StoreValue& value) {
    if (const auto* number = std::get_if<int32_t>(&value))
        SetInt(key, *number);
    else
        SetString(key, std::get<std::string>(value));
}

bool SqliteStore::SetInt(std::string_view key, int32_t value) {
    if (!MemoryStore::SetInt(key, value)) return false;
    Queue(key, value);
    return true;
}

bool SqliteStore::SetString(std::string_view key, std::string_view value) {
    if (!MemoryStore::SetString(key, value)) return false;
    Queue(key, std::string(value));
    return true;
}

void SqliteStore::Queue(std::string_view key, StoreValue value) {
    if (writing_) pending_.push_back(StoreChange{std::string(key), std::move(value)});
}

void SqliteStore::CommitFrame() {
    previousFrameTicket_ = frameTicket_;
    if (WriterFailed() || pending_.empty()) return;
    frameTicket_ = writer_->Submit(pending_);
}

void SqliteStore::WaitForPreviousFrame() {
    if (WriterFailed()) return;
    writer_->WaitFor(previousFrameTicket_);
}

void SqliteStore::Flush() {
    if (WriterFailed()) return;
    if (!pending_.empty()) writer_->Submit(pending_);
    writer_->Flush();
    WriterFailed();
}

uint64_t SqliteStore::ValuesWritten() const {
    return writer_->ValuesWritten();
}

bool SqliteStore::WriterFailed() {
    if (!writing_) return true;
    if (!writer_->Failed()) return false;
    writing_ = false;
    pending_.clear();
    log_(true, "progress store " + path_ + " cannot be written (" + writer_->FailureText() +
                   "); this run keeps its progress in memory only from now on");
    return true;
}

std::unique_ptr<ProgressStore> OpenStoreFile(const std::string& path, StoreLogger log) {
    if (auto store = SqliteStore::Open(path, log)) return store;
    return std::make_unique<MemoryStore>();
}

}  // namespace hg
