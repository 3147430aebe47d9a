#pragma once

#include <coroutine>
#include <cstdint>
#include <utility>

namespace platform {

// What a suspended sequence waits for.
struct Seconds { float seconds; };       // game time: stands still at time scale 0
struct RealSeconds { float seconds; };   // real time: runs on at time scale 0
struct NextFrame {};                     // resume in the next frame's sequence phase
struct EndOfFrame {};                    // resume after this frame is drawn

enum class WaitKind : uint8_t { None, GameTime, RealTime, NextFrame, EndOfFrame };

struct Wait {
    WaitKind kind = WaitKind::None;
    double until = 0;      // for the timed kinds, in the matching clock
    uint64_t afterFrame = 0;  // NextFrame resumes once the frame counter passes this
};

// A timed sequence: a C++20 coroutine started by Component::StartCoroutine and owned by
// that component. It runs at once up to its first co_await, then resumes from the
// world's sequence phases. It ends when it returns, or when its object is deactivated
// or destroyed (its frame is destroyed then, running local destructors).
//
//   Sequence Blink() { for (;;) { Show(); co_await Seconds{0.5f}; Hide(); co_await Seconds{0.5f}; } }
class Sequence {
public:
    struct promise_type {
        Wait wait;
        bool failed = false;

        Sequence get_return_object() { return Sequence{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        std::suspend_always await_transform(Seconds s);
        std::suspend_always await_transform(RealSeconds s);
        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(EndOfFrame);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine frame to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Sequence(Handle h) : handle_(h) {}
    Handle handle_{};
};

}  // namespace platform
