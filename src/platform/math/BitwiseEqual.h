#pragma once

#include <cstring>
#include <type_traits>

namespace platform {

// Equality bit for bit: a plain store over a field leaves it equal, and a write of the
// same value is no change. For change checks that run for hundreds of objects every
// step, where it is cheaper than comparing floats one by one (which branches on NaN for
// each), and stricter only where that does not matter: -0 and +0 differ, and a NaN
// equals itself.
template <class T>
bool BitwiseEqual(const T& a, const T& b) {
    static_assert(std::is_trivially_copyable_v<T>, "compare plain values (vectors, quaternions) only");
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace platform
