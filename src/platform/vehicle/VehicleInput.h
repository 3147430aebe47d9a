#pragma once

namespace platform {

// What the driver asks for this step. Pedals 0..1, steering -1 (full left) .. 1 (full
// right). A brake held at a standstill means reverse; gas while rolling backwards brakes.
// The handbrake holds the vehicle where it stands and never reverses.
struct VehicleInput {
    float throttle = 0;
    float brake = 0;
    float steer = 0;
    float handbrake = 0;
};

}  // namespace platform
