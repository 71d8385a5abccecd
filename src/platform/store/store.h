#pragma once
// The progress store: a persistent key-value store of 32-bit integers and texts.
// Reads come from memory; writes are visible at once and reach the disk at the end of the frame.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace hg {

using StoreValue = std::variant<int32_t, std::string>;

class ProgressStore {
  public:
    virtual ~ProgressStore() = default;

    // An absent key reads 0.
    virtual int32_t GetInt(std::string_view key) const = 0;
    // An absent key reads empty text.
    virtual std::string GetString(std::string_view key) const = 0;
    // Returns true when the write created the key or changed its value.
    virtual bool SetInt(std::string_view key, int32_t value) = 0;
    virtual bool SetString(std::string_view key, std::string_view value) = 0;
    virtual bool HasKey(std::string_view key) const = 0;

    // Every key with its value, in key order (for snapshots).
    virtual const std::map<std::string, StoreValue, std::less<>>& All() const = 0;

    // Called once at the end of every frame: makes the frame's changes durable without stalling it.
    virtual void CommitFrame() {}
    // Called right after CommitFrame: returns once the changes of the frames before this one are in the
    // file, so that a crash of the game loses at most the last frame's. Frames paced in real time find
    // them there already; frames that come faster than the disk takes them (headless runs) wait here.
    virtual void WaitForPreviousFrame() {}
    // Called when the app quits: everything written so far reaches the disk before it returns.
    virtual void Flush() {}
};

// A store that lives in memory only (tests, and the fallback when the file cannot be used).
class MemoryStore : public ProgressStore {
  public:
    int32_t GetInt(std::string_view key) const override;
    std::string GetString(std::string_view key) const override;
    bool SetInt(std::string_view key, int32_t value) override;
    bool SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) const override;
    const std::map<std::string, StoreValue, std::less<>>& All() const override { return values_; }

  protected:
    std::map<std::string, StoreValue, std::less<>> values_;
};

// Where diagnostic lines of the store go (the engine's debug log once it exists).
using StoreLogger = std::function<void(bool isError, const std::string& text)>;

// Opens the store file at `path` (created with mode 0600, parent folders made). A file that is not a
// readable store is moved aside with a timestamp in its name and an empty store is used; a store that
// cannot be written keeps the game running from memory. Both say so through `log`. Never returns null.
std::unique_ptr<ProgressStore> OpenStoreFile(const std::string& path, StoreLogger log);

// The default store path: $XDG_DATA_HOME/haulage/progress.db or ~/.local/share/haulage/progress.db.
std::string DefaultStorePath();

}  // namespace hg
