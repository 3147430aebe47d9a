#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace platform {

// A list of listeners called in the order they were added (a button's onClick, a
// slider's onValueChanged). Invoke works on a copy of the list, so a listener may add
// or remove listeners (or destroy the sender) without upsetting the current call.
template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener.
    int AddListener(Listener listener) {
        entries_.push_back({++lastId_, std::move(listener)});
        return lastId_;
    }
    void RemoveListener(int id) {
        std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { entries_.clear(); }
    size_t listenerCount() const { return entries_.size(); }

    void Invoke(Args... args) const {
        const std::vector<Entry> calls = entries_;
        for (const Entry& e : calls)
            if (e.listener) e.listener(args...);
    }

private:
    struct Entry {
        int id;
        Listener listener;
    };
    std::vector<Entry> entries_;
    int lastId_ = 0;
};

}  // namespace platform
