#pragma once

#include "platform/math/Math.h"

namespace platform {
class World;
}

namespace brevlo {

// The proving ground ("--scene track", outside the game's scene list): a flat field with
// a road loop, a 12° ramp up onto a raised deck (as high as a car-carrier's) with the
// "Finish" trigger on it, a pond ("Water"), a traffic loop with a car, a pedestrian, the
// player's car "PlayerCar" with its chase camera and on-screen controls, the minimap, and
// the drivable truck "Truck" parked beside the start. The finish logs
// "track: finish reached" and the pond "track: water" when a vehicle enters them.
void BuildTrackScene(platform::World& world);

// Where things stand, for tests and scripted drives.
namespace track {
inline constexpr float kDeckHeight = 1.6f;        // metres, top of the deck
inline constexpr float kRampDegrees = 12.0f;
inline constexpr float kRampStartZ = 0.0f;        // the ramp rises along +z from here
inline constexpr float kRampEndZ = 7.53f;         // ... to the deck's near edge
inline constexpr float kDeckEndZ = 37.5f;         // the deck's far edge (a bumper stands there)
inline constexpr float kDeckHalfWidth = 3.0f;
inline constexpr float kFinishZ = 28.0f;          // centre of the finish box on the deck
inline constexpr platform::Vec3 kCarStart{0, 0, -45};
inline constexpr platform::Vec3 kTruckStart{14, 0, -40};
inline constexpr platform::Vec3 kPondCentre{-35, 0, 10};
}  // namespace track

}  // namespace brevlo
