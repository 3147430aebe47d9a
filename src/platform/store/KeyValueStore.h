#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The game's saved progress: a flat map from key to a 32-bit int or a text. Game code
// talks to this interface only; the running game gets a SqliteStore, tests a MemoryStore.
//
// Reads and writes are for the game thread only. Writes are visible to reads at once;
// they become durable at the next Commit.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    // A missing int reads `fallback` (0), a missing text reads empty. A key holds an int or a
    // text; reading it as the other type gives the fallback.
    virtual int32_t GetInt(std::string_view key, int32_t fallback = 0) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view fallback = {}) const = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual void SetInt(std::string_view key, int32_t value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    // Called once at the end of every frame: makes this frame's writes durable in one go.
    virtual void Commit() = 0;
};

}  // namespace platform
