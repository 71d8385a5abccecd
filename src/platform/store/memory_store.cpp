#include "platform/store/store.h"

namespace hg {

int32_t MemoryStore::GetInt(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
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

bool MemoryStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

}  // namespace hg
