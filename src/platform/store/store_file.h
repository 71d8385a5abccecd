#pragma once
// The file-system side of the progress store: its folder, the lock that keeps a second running copy of
// the game away from it, and moving a file that cannot serve as a store out of the way.
#include <string>

namespace hg {

// Creates every missing folder above `path` (mode 0700). On failure `error` says which and why.
bool MakeParentFolders(const std::string& path, std::string& error);

// The store file opened and locked exclusively for as long as this object lives.
class StoreFileLock {
  public:
    enum class Result {
        Held,          // the file is ours until this object goes
        HeldReadOnly,  // ours too, but it may only be read (a read-only file, folder or file system)
        TakenByOther,  // another running copy of the game holds it
        CannotOpen,    // there is no file and none can be made, or the name is not a plain file
        Unreadable,    // the file exists but may not be read
    };

    StoreFileLock() = default;
    StoreFileLock(const StoreFileLock&) = delete;
    StoreFileLock& operator=(const StoreFileLock&) = delete;
    StoreFileLock(StoreFileLock&& other) noexcept;
    StoreFileLock& operator=(StoreFileLock&& other) noexcept;
    ~StoreFileLock();

    // Opens the file (creating it with mode 0600 when absent) and takes the lock; `error` says why not.
    Result Acquire(const std::string& path, std::string& error);
    // Whether Acquire found the file empty (new), so its folder entry still has to reach the disk.
    bool FoundEmpty() const { return foundEmpty_; }
    // Whether `path` still names the file that is locked (it was not replaced meanwhile).
    bool StillNames(const std::string& path) const;

  private:
    void Release();
    int fd_ = -1;
    bool foundEmpty_ = false;
};

// Renames `path` to `path`.broken-YYYYMMDD-HHMMSS (its journals go with it). Returns the new name, or
// empty text with `error` set.
std::string MoveAside(const std::string& path, std::string& error);

// Makes the folder entry of a newly created `path` durable.
void SyncParentFolder(const std::string& path);

// The text of an errno value.
std::string SystemErrorText(int error);

}  // namespace hg
