/*
 * Creates the shared session state on first use and keeps it in one function-local slot.
 */
#include "progress/Manager.h"

#include <memory>

namespace brevlo {
namespace {
std::unique_ptr<Manager>& Slot() {
    static std::unique_ptr<Manager> instance;
    return instance;
}
}  // namespace

Manager& Manager::Instance() {
    auto& slot = Slot();
    if (!slot) slot.reset(new Manager());
    return *slot;
}

// Destroys the old object, so references from earlier Instance() calls dangle.
void Manager::ResetForTests() { Slot().reset(new Manager()); }

}  // namespace brevlo
