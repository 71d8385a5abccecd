#pragma once
// Opening the store's SQLite file and finding out what it is: a store of ours, one that may only be read,
// a damaged file, a database of something else, or a file that cannot be used just now.
#include <map>
#include <string>
#include <vector>

#include "platform/store/store.h"

struct sqlite3;

namespace hg {

enum class Verdict {
    Ready,      // a store of ours, open for writing
    ReadOnly,   // a store of ours whose values were read, but which cannot be written now
    Damaged,    // not a database, or one that fails its integrity check
    NotOurs,    // a sound database, but not a store this game knows (another schema)
    CannotUse,  // nothing known about its contents (no access, no room, a lock, an I/O error)
};

struct Database {
    Verdict verdict = Verdict::CannotUse;
    std::string reason;
    // The failure came from a lack of room on the disk.
    bool noRoom = false;
    sqlite3* db = nullptr;  // open (and owned by the receiver) when Ready
    std::map<std::string, StoreValue, std::less<>> values;
    std::vector<std::string> skippedKeys;
};

// Checks that the file at `path` is a store of ours (an empty file becomes one), loads it and keeps it
// open for writing.
Database OpenDatabase(const std::string& path);

// Reads the store at `path` without writing anything: not to the file, its journals or its folder.
// Ready never comes back; ReadOnly with the values when they could be read.
Database ReadDatabase(const std::string& path);

}  // namespace hg
