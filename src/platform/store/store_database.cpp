#include "platform/store/store_database.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <utility>

namespace hg {

namespace {

constexpr int64_t kSchemaVersion = 1;
// The value column keeps what it is given, an integer or a text, so its type travels with it.
constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT, WITHOUT ROWID;"
    "PRAGMA user_version = 1;"
    "COMMIT;";

struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using DatabaseHandle = std::unique_ptr<sqlite3, DatabaseCloser>;

struct StatementCloser {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementCloser>;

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

Database Fail(Database& database, Verdict verdict, std::string reason) {
    database.verdict = verdict;
    database.reason = std::move(reason);
    return std::move(database);
}

// Only SQLite's own finding that the file is no database, or a damaged one, says anything about its
// contents; every other failure (no access, no room, a lock, an I/O error) leaves it a sound store.
Database ReadFailure(Database& database, sqlite3* db, int result, std::string reason) {
    const int primary = result & 0xff;
    const bool damaged = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
    const int error = sqlite3_system_errno(db);
    database.noRoom = primary == SQLITE_FULL || error == ENOSPC || error == EDQUOT || error == EFBIG ||
                      result == SQLITE_IOERR_SHMSIZE;
    return Fail(database, damaged ? Verdict::Damaged : Verdict::CannotUse, std::move(reason));
}

Database Failure(Database& database, sqlite3* db, int result, const char* doing = "") {
    return ReadFailure(database, db, result, std::string(doing) + sqlite3_errmsg(db));
}

// The full check, as the quick one misses rows out of key order, which then take other keys' writes.
bool PassesIntegrityCheck(sqlite3* db, Database& database, int& result) {
    std::string check;
    if (!QueryText(db, "PRAGMA integrity_check", check, result)) return false;
    if (check != "ok") {
        database.verdict = Verdict::Damaged;
        database.reason = "damaged: " + check;
    }
    return true;
}

// What the file holds when it may only be read.
Database ReadOpenDatabase(sqlite3* db, bool isNew, Database& database) {
    int result = SQLITE_OK;
    if (!isNew) {
        if (!PassesIntegrityCheck(db, database, result)) return Failure(database, db, result);
        if (database.verdict == Verdict::Damaged) return std::move(database);
        if (!LoadValues(db, database, result)) return Failure(database, db, result);
    }
    database.verdict = Verdict::ReadOnly;
    return std::move(database);
}

// A store file opened with SQLite, as a store of ours or not.
Database Examine(sqlite3* raw, bool writable, Database& database) {
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, 2000);
    // Until the file has proved to be ours, closing must not fold its log into it.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    int result = SQLITE_OK;
    int64_t version = 0;
    int64_t objects = 0;
    if (!QueryInt(raw, "PRAGMA user_version", version, result) ||
        !QueryInt(raw, "SELECT count(*) FROM sqlite_schema", objects, result))
        return Failure(database, raw, result);
    const bool isNew = version == 0 && objects == 0;
    // A sound database of something else, or of another version of the game, is left as it is.
    if (!isNew && version != kSchemaVersion)
        return Fail(database, Verdict::NotOurs,
                    "schema version " + std::to_string(version) + " where " + std::to_string(kSchemaVersion) +
                        " was expected");
    // Also a file format newer than this SQLite writes: it can be read, not written.
    if (!writable || sqlite3_db_readonly(raw, "main") == 1) return ReadOpenDatabase(raw, isNew, database);
    // A damaged file can look empty: its refusal says which it is.
    if (isNew && !Execute(raw, kCreateSchema, result))
        return Failure(database, raw, result, "cannot write it: ");
    // The log is switched on before the check: after an integrity check, SQLite refuses every later
    // checkpoint of a connection that then changes its journal mode (a store left by a crash during its
    // creation is still in rollback mode).
    if (!UseWriteAheadLog(raw, result)) return Failure(database, raw, result, "cannot write it: ");
    // Also a new store: a damaged file can look empty.
    if (!PassesIntegrityCheck(raw, database, result)) return Failure(database, raw, result);
    if (database.verdict == Verdict::Damaged) return std::move(database);
    if (!isNew && !LoadValues(raw, database, result)) return Failure(database, raw, result);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    database.verdict = Verdict::Ready;
    return std::move(database);
}

// A file: URI for `path` with `query`, every byte that could read as part of the URI escaped.
std::string UriFor(const std::string& path, const char* query) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri + "?" + query;
}

Database ReadThrough(const std::string& uri) {
    Database database;
    sqlite3* raw = nullptr;
    const int result = sqlite3_open_v2(uri.c_str(), &raw,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    DatabaseHandle db(raw);
    if (result != SQLITE_OK)
        return Fail(database, Verdict::CannotUse, raw ? sqlite3_errmsg(raw) : "out of memory");
    return Examine(raw, false, database);
}

}  // namespace

Database OpenDatabase(const std::string& path) {
    Database database;
    if (std::string problem = FileProblem(path); !problem.empty())
        return Fail(database, Verdict::Damaged, std::move(problem));
    // SQLite would open a file it may not write for reading, and make its log's files read-only too.
    if (access(path.c_str(), W_OK) != 0)
        return Fail(database, Verdict::CannotUse, "the file may only be read");
    sqlite3* raw = nullptr;
    const int result =
        sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    DatabaseHandle db(raw);
    if (result != SQLITE_OK)
        return Fail(database, Verdict::CannotUse, raw ? sqlite3_errmsg(raw) : "out of memory");
    Database examined = Examine(raw, true, database);
    if (examined.verdict == Verdict::Ready) examined.db = db.release();
    return examined;
}

Database ReadDatabase(const std::string& path) {
    Database database;
    if (std::string problem = FileProblem(path); !problem.empty())
        return Fail(database, Verdict::Damaged, std::move(problem));
    // An empty file is a store that could not be made yet.
    if (SizeOf(path) == 0) return Fail(database, Verdict::ReadOnly, "");
    // Without a log the file is the whole store: read as it is, nothing is made next to it (a log or its
    // index made by a reader would take the file's read-only mode and lock out the next writer).
    if (SizeOf(path + "-wal") == 0) return ReadThrough(UriFor(path, "immutable=1"));
    // A log left by a run that ended abruptly holds changes: only read with the index it left.
    std::error_code ec;
    if (!std::filesystem::exists(path + "-shm", ec))
        return Fail(database, Verdict::CannotUse, "its log cannot be read without writing next to it");
    return ReadThrough(UriFor(path, "mode=ro"));
}

}  // namespace hg
