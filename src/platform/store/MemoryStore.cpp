/*
 * Keeps typed values in a hash map whose look-ups take a string_view directly, so a read builds no
 * key string. The getters, the setters and Find share that one map, and each entry's variant
 * records whether it holds an int or a text. A write replaces the value together with its type.
 */
#include "platform/store/MemoryStore.h"

#include <utility>

namespace platform {

int32_t MemoryStore::GetInt(std::string_view key, int32_t fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const int32_t* value = std::get_if<int32_t>(&it->second);
    return value ? *value : fallback;
}

std::string MemoryStore::GetString(std::string_view key, std::string_view fallback) const {
    const auto it = values_.find(key);
    if (it != values_.end())
        if (const std::string* value = std::get_if<std::string>(&it->second)) return *value;
    return std::string(fallback);
}

bool MemoryStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void MemoryStore::SetInt(std::string_view key, int32_t value) {
    // Look up first: emplace would build the key string even when the key exists.
    const auto it = values_.find(key);
    if (it != values_.end())
        it->second = value;
    else
        values_.emplace(std::string(key), value);
}

// After SetInt("a", 1), SetString("a", "x") turns the entry into a text, and GetInt("a") then
// gives its fallback.
void MemoryStore::SetString(std::string_view key, std::string_view value) {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::string(value));
    } else if (std::string* text = std::get_if<std::string>(&it->second)) {
        text->assign(value);  // reuses the text's buffer
    } else {
        it->second = std::string(value);
    }
}

void MemoryStore::DeleteKey(std::string_view key) {
    const auto it = values_.find(key);
    // Erasing by iterator needs no std::string key; a missing key is left alone.
    if (it != values_.end()) values_.erase(it);
}

// SqliteStore's write takes null to mean a deleted key and erases its row.
const MemoryStore::Value* MemoryStore::Find(std::string_view key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

}  // namespace platform
