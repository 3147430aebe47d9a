#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

// Delayed calls of a component's operation in game time ("Invoke"). A call is dropped
// when its component is gone by the time it falls due, so a timer never outlives its
// owner. Due calls fire in due order; calls armed while firing wait for the next pass
// even when their delay is 0, as a one-frame hop.
class TimerQueue {
public:
    using IsAlive = std::function<bool(uint64_t componentSerial)>;

    void Add(uint64_t componentSerial, double dueGameTime, std::function<void()> call);
    void Cancel(uint64_t componentSerial);
    // Drops, in one pass, every call whose component is gone.
    void CancelDead(const IsAlive& alive);
    bool Pending(uint64_t componentSerial) const;
    size_t Count() const { return timers_.size(); }

    void FireDue(double gameTime, const IsAlive& alive);

private:
    struct Entry {
        uint64_t serial;
        double due;
        uint64_t order;  // arming order breaks ties between equal due times
        std::function<void()> call;
    };
    std::vector<Entry> timers_;
    std::vector<Entry> due_;  // kept between passes, so firing does not allocate
    uint64_t nextOrder_ = 0;
    bool firing_ = false;
    std::vector<uint64_t> cancelledWhileFiring_;  // so a cancel inside a call reaches calls already taken out
};

}  // namespace platform
