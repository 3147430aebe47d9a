#pragma once

#include <cstdint>
#include <vector>

#include "platform/scene/ObjectId.h"
#include "platform/time/Sequence.h"
#include "platform/time/Time.h"

namespace platform {

// Owns every running sequence and resumes each one when its wait is over. A sequence
// belongs to one component (by serial) of one object.
//
// Hazard: a sequence may stop itself or its own object while it runs (it hides its
// panel, say). Stopping only marks it; the frame is destroyed once it has suspended.
class SequenceRunner {
public:
    SequenceRunner() = default;
    SequenceRunner(const SequenceRunner&) = delete;
    SequenceRunner& operator=(const SequenceRunner&) = delete;
    ~SequenceRunner();

    // Runs the sequence up to its first wait; keeps it if it has not finished.
    void Start(Sequence sequence, ObjectId owner, uint64_t componentSerial, const TimeState& time);

    // Sequence phase: game-time, real-time and next-frame waits that are due.
    void ResumeDue(const TimeState& time);
    // End-of-frame phase.
    void ResumeEndOfFrame(const TimeState& time);

    void StopComponent(uint64_t componentSerial);
    void StopObject(ObjectId owner);
    void StopAll();

    size_t Count() const;
    size_t CountFor(uint64_t componentSerial) const;

private:
    struct Task {
        Sequence::Handle handle;
        ObjectId owner;
        uint64_t serial = 0;
        bool stopped = false;
    };

    // Resumes one task; returns false once it is finished or stopped.
    bool Resume(Task& task);
    void RunAt(size_t index);
    void Sweep();
    static bool Due(const Wait& wait, const TimeState& time, bool endOfFrame);

    std::vector<Task> tasks_;
    int running_ = 0;  // nesting depth of Resume, so a sweep never frees a running frame
};

}  // namespace platform
