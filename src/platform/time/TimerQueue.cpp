/*
 * Holds delayed calls unsorted and, at each FireDue, moves the due ones to a separate list, sorts
 * that and runs it. Cancel removes waiting entries at once and notes the serial for those already
 * taken out. A call can therefore still be dropped until its turn comes.
 */
#include "platform/time/TimerQueue.h"

#include <algorithm>

namespace platform {

void TimerQueue::Add(uint64_t serial, double due, std::function<void()> call) {
    timers_.push_back({serial, due, nextOrder_++, std::move(call)});
}

void TimerQueue::Cancel(uint64_t serial) {
    std::erase_if(timers_, [serial](const Entry& e) { return e.serial == serial; });
    // A call armed after this cancel goes into timers_, so the note does not affect it.
    if (firing_) cancelledWhileFiring_.push_back(serial);
}

void TimerQueue::CancelDead(const IsAlive& alive) {
    std::erase_if(timers_, [&alive](const Entry& e) { return !alive(e.serial); });
}

bool TimerQueue::Pending(uint64_t serial) const {
    return std::any_of(timers_.begin(), timers_.end(), [serial](const Entry& e) { return e.serial == serial; });
}

void TimerQueue::FireDue(double gameTime, const IsAlive& alive) {
    // Take the due entries out first: a call may arm or cancel timers. The list is
    // borrowed from due_ for the pass, so its capacity is reused frame after frame.
    std::vector<Entry> due;
    due.swap(due_);
    due.clear();
    size_t kept = 0;
    // Compacts the waiting entries in place: with due times 1, 5, 2 at game time 2, the 5 moves to
    // slot 0 and kept ends at 1.
    for (Entry& e : timers_) {
        if (e.due <= gameTime) {
            due.push_back(std::move(e));
        } else {
            if (&timers_[kept] != &e) timers_[kept] = std::move(e);
            ++kept;
        }
    }
    timers_.erase(timers_.begin() + static_cast<std::ptrdiff_t>(kept), timers_.end());
    std::sort(due.begin(), due.end(),
              [](const Entry& a, const Entry& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
    firing_ = true;
    cancelledWhileFiring_.clear();
    for (Entry& e : due) {
        const bool cancelled = std::find(cancelledWhileFiring_.begin(), cancelledWhileFiring_.end(), e.serial) !=
                               cancelledWhileFiring_.end();
        // Asked right before each call, as an earlier call may have ended this component.
        if (!cancelled && alive(e.serial)) e.call();
    }
    firing_ = false;
    due.clear();
    due_.swap(due);
}

}  // namespace platform
