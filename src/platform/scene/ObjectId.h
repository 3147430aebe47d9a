#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// A slot of the world's object table plus the generation that slot had when the object
// was made. Generation 0 is never handed out, so a zero id is the null id. Freeing a
// slot bumps its generation, so a stale id reads as empty instead of as a newcomer.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;

    explicit operator bool() const { return generation != 0; }
    bool operator==(const ObjectId&) const = default;
};

}  // namespace platform

template <>
struct std::hash<platform::ObjectId> {
    size_t operator()(const platform::ObjectId& id) const noexcept {
        return (static_cast<size_t>(id.index) << 32) ^ id.generation;
    }
};
