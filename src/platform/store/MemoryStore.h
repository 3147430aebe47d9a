#pragma once

#include "platform/store/KeyValueStore.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace platform {

// Every key in memory and nothing on disk: the store of tests, and the cache that
// SqliteStore reads from. Commit does nothing.
class MemoryStore final : public KeyValueStore {
public:
    using Value = std::variant<int32_t, std::string>;

    // Lets string_view look-ups hash without building a std::string (no allocation on reads).
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };
    using Map = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

    int32_t GetInt(std::string_view key, int32_t fallback = 0) const override;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const override;
    bool HasKey(std::string_view key) const override;
    void SetInt(std::string_view key, int32_t value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;
    void Commit() override {}

    // The stored value, or null when the key is missing. The pointer is valid until the
    // next write to this store.
    const Value* Find(std::string_view key) const;
    std::size_t Size() const { return values_.size(); }

private:
    Map values_;
};

}  // namespace platform
