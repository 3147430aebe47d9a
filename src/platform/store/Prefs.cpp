/*
 * Forwards each call to one process-wide store, looked up afresh every time, so Install takes
 * effect from the next call.
 */
#include "platform/store/Prefs.h"

#include "platform/store/KeyValueStore.h"
#include "platform/store/MemoryStore.h"

namespace platform {
namespace {
KeyValueStore& Fallback() {
    static MemoryStore store;
    return store;
}
// Not owned: whoever installs a store must install another or null before destroying it.
KeyValueStore* gStore = nullptr;
}  // namespace

// Values written before Install stay in the fallback store: they are not copied to the installed
// one, and Install(nullptr) brings them back into view.
KeyValueStore& Prefs::Store() { return gStore ? *gStore : Fallback(); }
void Prefs::Install(KeyValueStore* store) { gStore = store; }

int32_t Prefs::GetInt(std::string_view key, int32_t fallback) { return Store().GetInt(key, fallback); }
std::string Prefs::GetString(std::string_view key, std::string_view fallback) {
    return Store().GetString(key, fallback);
}
bool Prefs::HasKey(std::string_view key) { return Store().HasKey(key); }
void Prefs::SetInt(std::string_view key, int32_t value) { Store().SetInt(key, value); }
void Prefs::SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }

}  // namespace platform
