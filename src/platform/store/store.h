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
#include <vector>

namespace hg {

using StoreValue = std::variant<int32_t, std::string>;

// Why the store cannot be used as a normal file.
enum class StoreProblem {
    ReadOnly,    // read, but cannot be written: changes wait in memory
    Full,        // no room on the disk: changes wait in memory
    InUse,       // another running copy of the game has the file
    Damaged,     // not a readable store; moved aside, or left where it could not be moved
    Unreadable,  // may not be read, or not a store of this game: left alone, nothing saved
    MemoryOnly,  // there is no file to keep it in
};

// The name of a problem in the scenario output: read_only, full, in_use, damaged, unreadable, memory_only.
const char* StoreProblemName(StoreProblem problem);

// What the store says once about a problem: `text` in plain words for the player, `detail` for the log.
struct StoreNotice {
    StoreProblem what;
    std::string text;
    std::string detail;
};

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
    // Returns once the changes handed over by the last CommitFrame are in the file: the keys whose new
    // values reached the file since the last call, each once, in key order (none for a store in memory).
    virtual std::vector<std::string> WaitForLastFrameSaved() { return {}; }

    // Every problem the store has met so far, each kind once, in the order they came up.
    virtual const std::vector<StoreNotice>& Notices() const = 0;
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
    const std::vector<StoreNotice>& Notices() const override { return notices_; }
    // Records a problem; a kind already told is not told again. False when it was not new.
    bool Tell(StoreNotice notice);

  protected:
    std::map<std::string, StoreValue, std::less<>> values_;

  private:
    std::vector<StoreNotice> notices_;
};

// Where diagnostic lines of the store go (the engine's debug log once it exists).
using StoreLogger = std::function<void(bool isError, const std::string& text)>;

// Opens the store file at `path` (created with mode 0600, parent folders made). Only a file known to be
// damaged is moved aside (with a timestamp in its name) for an empty store; a store that can be read but
// not written is read, and its changes wait in memory until it can be written; any other file is left
// alone and the run keeps its progress in memory. Each problem goes to `log` and to Notices(). Never
// returns null.
std::unique_ptr<ProgressStore> OpenStoreFile(const std::string& path, StoreLogger log);

// A store in memory for a run whose progress has no file to go to: the player is told so (`detail` says
// why, for the log).
std::unique_ptr<ProgressStore> MemoryOnlyStore(const std::string& detail);

// The player's store: $XDG_DATA_HOME/haulage/progress.db when that is an absolute path, else
// haulage/progress.db in ~/.local/share ($HOME, or the account's home when HOME is unset). Empty when
// there is no home to keep it in.
std::string PlayerStorePath();

}  // namespace hg
