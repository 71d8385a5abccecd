#include "platform/store/store_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include "platform/store/store.h"

namespace hg {

namespace {

bool Exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

std::string ParentOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && home[0] != '\0') return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

std::string LocalTimestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// A name next to `path` that nothing uses yet.
std::string FreeAsideName(const std::string& path) {
    const std::string base = path + ".broken-" + LocalTimestamp();
    std::string name = base;
    for (int n = 2; Exists(name) || Exists(name + "-wal") || Exists(name + "-journal"); ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

}  // namespace

namespace {

// The GNU strerror_r returns its text (which may or may not be the buffer), the POSIX one fills the buffer.
[[maybe_unused]] std::string ErrorTextFrom(const char* text, const char*) {
    return text;
}
[[maybe_unused]] std::string ErrorTextFrom(int result, const char* buffer) {
    return result == 0 ? buffer : "unknown error";
}

}  // namespace

std::string SystemErrorText(int error) {
    char buffer[256] = {};
    return ErrorTextFrom(strerror_r(error, buffer, sizeof buffer), buffer);
}

std::string PlayerStorePath() {
    // Relative values of XDG_DATA_HOME are to be ignored.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/')
        return std::string(data) + "/haulage/progress.db";
    const std::string home = HomeFolder();
    if (home.empty() || home[0] != '/') return {};
    return home + "/.local/share/haulage/progress.db";
}

bool MakeParentFolders(const std::string& path, std::string& error) {
    const std::string parent = ParentOf(path);
    for (size_t end = 1; end <= parent.size(); ++end) {
        if (end < parent.size() && parent[end] != '/') continue;
        const std::string folder = parent.substr(0, end);
        if (mkdir(folder.c_str(), 0700) == 0) continue;
        const int failure = errno;
        struct stat st {};
        if (failure == EEXIST && stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        error = folder + ": " + SystemErrorText(failure == EEXIST ? ENOTDIR : failure);
        return false;
    }
    return true;
}

StoreFileLock::StoreFileLock(StoreFileLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), foundEmpty_(other.foundEmpty_) {}

StoreFileLock& StoreFileLock::operator=(StoreFileLock&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = std::exchange(other.fd_, -1);
        foundEmpty_ = other.foundEmpty_;
    }
    return *this;
}

StoreFileLock::~StoreFileLock() {
    Release();
}

void StoreFileLock::Release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

StoreFileLock::Result StoreFileLock::Acquire(const std::string& path, std::string& error) {
    Release();
    bool writable = true;
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) {
        const int failure = errno;
        error = SystemErrorText(failure);
        if (failure != EACCES && failure != EPERM && failure != EROFS) return Result::CannotOpen;
        // A file that may be read but not written is still the player's progress. Not blocking: a pipe
        // in its place must not hold the game up.
        writable = false;
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) {
            const int readFailure = errno;
            if (readFailure == ENOENT) return Result::CannotOpen;
            error = SystemErrorText(readFailure);
            return Result::Unreadable;
        }
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "not a regular file";
        close(fd);
        return Result::CannotOpen;
    }
    // The lock belongs to this open file and goes when it is closed, also when the process dies. A
    // file open for reading only can be locked as well.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        error = "locked by another process";
        close(fd);
        return Result::TakenByOther;
    }
    fd_ = fd;
    foundEmpty_ = st.st_size == 0;
    return writable ? Result::Held : Result::HeldReadOnly;
}

bool StoreFileLock::StillNames(const std::string& path) const {
    struct stat held {};
    struct stat named {};
    return fd_ >= 0 && fstat(fd_, &held) == 0 && stat(path.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

std::string MoveAside(const std::string& path, std::string& error) {
    const std::string aside = FreeAsideName(path);
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        error = SystemErrorText(errno);
        return {};
    }
    // Journals pair with the file they were written for: next to a new file they would be replayed into it.
    for (const char* journal : {"-wal", "-journal"}) {
        if (Exists(path + journal)) std::rename((path + journal).c_str(), (aside + journal).c_str());
    }
    // The shared-memory index is rebuilt from the journal whenever it is missing.
    unlink((path + "-shm").c_str());
    return aside;
}

void SyncParentFolder(const std::string& path) {
    int fd = open(ParentOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace hg
