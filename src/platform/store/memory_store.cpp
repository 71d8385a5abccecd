/*
 * Keeps the progress values in a map from key to integer or text, along with the notices meant for
 * the player. The setters report whether anything changed, and the file-backed store builds on
 * that answer to decide which keys to write.
 */
#include "platform/store/store.h"

namespace hg {

int32_t MemoryStore::GetInt(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    // A key that holds a text reads as 0, just like a missing key.
    if (auto* i = std::get_if<int32_t>(&it->second)) return *i;
    return 0;
}

std::string MemoryStore::GetString(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return {};
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return {};
}

bool MemoryStore::SetInt(std::string_view key, int32_t value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        // The same value of the same type is no change; a text "5" replaced by the integer 5 is
        // one.
        if (auto* i = std::get_if<int32_t>(&it->second); i && *i == value) return false;
        it->second = value;
        return true;
    }
    values_.emplace(std::string(key), value);
    return true;
}

bool MemoryStore::SetString(std::string_view key, std::string_view value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        if (auto* s = std::get_if<std::string>(&it->second); s && *s == value) return false;
        it->second = std::string(value);
        return true;
    }
    values_.emplace(std::string(key), std::string(value));
    return true;
}

// One notice per kind of problem: the first one told stays, and later ones of its kind are
// dropped.
bool MemoryStore::Tell(StoreNotice notice) {
    for (const StoreNotice& told : notices_)
        if (told.what == notice.what) return false;
    notices_.push_back(std::move(notice));
    return true;
}

const char* StoreProblemName(StoreProblem problem) {
    switch (problem) {
        case StoreProblem::ReadOnly:
            return "read_only";
        case StoreProblem::Full:
            return "full";
        case StoreProblem::InUse:
            return "in_use";
        case StoreProblem::Damaged:
            return "damaged";
        case StoreProblem::Unreadable:
            return "unreadable";
        case StoreProblem::MemoryOnly:
            return "memory_only";
    }
    return "memory_only";
}

bool MemoryStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

}  // namespace hg
