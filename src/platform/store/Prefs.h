#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class KeyValueStore;

// The saved-progress store as game code reaches it: the store the engine installed, or
// an in-memory one before that. Reads are served from memory and cheap enough for
// every frame; writes are visible at once and committed at the end of the frame.
class Prefs {
public:
    static int32_t GetInt(std::string_view key, int32_t fallback = 0);
    static std::string GetString(std::string_view key, std::string_view fallback = {});
    static bool HasKey(std::string_view key);
    static void SetInt(std::string_view key, int32_t value);
    static void SetString(std::string_view key, std::string_view value);

    static KeyValueStore& Store();
    // Installs the store (not owned); null goes back to a private in-memory store.
    static void Install(KeyValueStore* store);
};

}  // namespace platform
