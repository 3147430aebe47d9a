/*
 * Turns each co_await of a sequence into a recorded wait and resumes the coroutine from the frame
 * passes once that wait is due. The await_transform overloads store the wait in the promise, Due
 * compares it with the clock, and RunAt and Resume run the body to its next suspension or destroy
 * it. Stopping sets a flag, and Sweep frees flagged frames when no body is on the stack. The waits
 * read TimeState::Current(), so a clock must be set before a body reaches one.
 */
#include "platform/time/SequenceRunner.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/services/Log.h"

namespace platform {

// Returning normally sends the coroutine to its final suspend, so done() turns true and Resume
// destroys the frame: the error ends this one sequence, not the pass.
void Sequence::promise_type::unhandled_exception() {
    failed = true;
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("sequence stopped by an error: ") + e.what());
    } catch (...) {
        Log::Error("sequence stopped by an unknown error");
    }
}

// The deadline counts from the clock at the co_await, not from the previous deadline: at game time
// 2.0, Seconds{0.5f} is due at 2.5; resumed at 2.51, the next half second ends at 3.01.
std::suspend_always Sequence::promise_type::await_transform(Seconds s) {
    wait = {WaitKind::GameTime, TimeState::Current()->gameTime + s.seconds, 0};
    return {};
}
std::suspend_always Sequence::promise_type::await_transform(RealSeconds s) {
    wait = {WaitKind::RealTime, TimeState::Current()->realTime + s.seconds, 0};
    return {};
}
std::suspend_always Sequence::promise_type::await_transform(NextFrame) {
    wait = {WaitKind::NextFrame, 0, TimeState::Current()->frame};
    return {};
}
std::suspend_always Sequence::promise_type::await_transform(EndOfFrame) {
    wait = {WaitKind::EndOfFrame, 0, TimeState::Current()->frame};
    return {};
}

SequenceRunner::~SequenceRunner() {
    for (Task& t : tasks_)
        if (t.handle) t.handle.destroy();
}

void SequenceRunner::Start(Sequence sequence, ObjectId owner, uint64_t serial, const TimeState&) {
    Sequence::Handle h = sequence.Release();
    if (!h) return;
    // Registered before it runs, so that it can be stopped from its own first steps.
    tasks_.push_back(Task{h, owner, serial, false});
    RunAt(tasks_.size() - 1);
    Sweep();
}

void SequenceRunner::RunAt(size_t i) {
    // Work on a copy: the body may start further sequences, which can reallocate tasks_.
    Task task = tasks_[i];
    if (!Resume(task)) task.handle = {};
    // Only the handle goes back. A stop made by the body has set the flag on tasks_[i], not on the
    // copy, and Sweep acts on it there.
    tasks_[i].handle = task.handle;
}

bool SequenceRunner::Resume(Task& task) {
    if (!task.stopped && !task.handle.done()) {
        ++running_;
        task.handle.promise().wait = {};
        task.handle.resume();
        --running_;
    }
    // final_suspend suspends, so a finished frame stays allocated until it is destroyed here.
    if (task.stopped || task.handle.done()) {
        task.handle.destroy();
        task.handle = {};
        return false;
    }
    return true;
}

// Seconds{0} can resume in a pass of the same frame, since the test is >=, while a NextFrame
// recorded in frame 7 needs frame 8.
bool SequenceRunner::Due(const Wait& w, const TimeState& t, bool endOfFrame) {
    switch (w.kind) {
        case WaitKind::GameTime: return !endOfFrame && t.gameTime >= w.until;
        case WaitKind::RealTime: return !endOfFrame && t.realTime >= w.until;
        case WaitKind::NextFrame: return !endOfFrame && t.frame > w.afterFrame;
        case WaitKind::EndOfFrame: return endOfFrame;
        case WaitKind::None: return !endOfFrame;
    }
    return false;
}

void SequenceRunner::ResumeDue(const TimeState& time) {
    // Sequences started during this pass have already run to their first wait; the
    // count taken here keeps them out of it.
    const size_t count = tasks_.size();
    for (size_t i = 0; i < count; ++i) {
        if (!tasks_[i].handle || tasks_[i].stopped) continue;
        if (!Due(tasks_[i].handle.promise().wait, time, false)) continue;
        RunAt(i);
    }
    Sweep();
}

void SequenceRunner::ResumeEndOfFrame(const TimeState& time) {
    const size_t count = tasks_.size();
    for (size_t i = 0; i < count; ++i) {
        // A sequence resumed earlier in this pass may have stopped this one; its entry stays until
        // Sweep.
        if (!tasks_[i].handle || tasks_[i].stopped) continue;
        if (!Due(tasks_[i].handle.promise().wait, time, true)) continue;
        RunAt(i);
    }
    Sweep();
}

void SequenceRunner::Sweep() {
    // Destroying a running frame is undefined, and erasing entries would shift the indices RunAt
    // still uses, so a nested call leaves the work to a later sweep.
    if (running_ > 0) return;
    for (Task& t : tasks_) {
        if (t.stopped && t.handle) {
            t.handle.destroy();
            t.handle = {};
        }
    }
    std::erase_if(tasks_, [](const Task& t) { return !t.handle; });
}

void SequenceRunner::StopComponent(uint64_t serial) {
    for (Task& t : tasks_)
        if (t.serial == serial) t.stopped = true;
    Sweep();
}

void SequenceRunner::StopObject(ObjectId owner) {
    for (Task& t : tasks_)
        if (t.owner == owner) t.stopped = true;
    Sweep();
}

void SequenceRunner::StopAll() {
    for (Task& t : tasks_) t.stopped = true;
    Sweep();
}

size_t SequenceRunner::Count() const {
    return std::count_if(tasks_.begin(), tasks_.end(), [](const Task& t) { return t.handle && !t.stopped; });
}

size_t SequenceRunner::CountFor(uint64_t serial) const {
    return std::count_if(tasks_.begin(), tasks_.end(),
                         [serial](const Task& t) { return t.handle && !t.stopped && t.serial == serial; });
}

}  // namespace platform
