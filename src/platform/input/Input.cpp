/*
 * Holds the one process-wide input state, built on first use.
 */
#include "platform/input/Input.h"

namespace platform {

InputState& Input::State() {
    static InputState state;
    return state;
}

}  // namespace platform
