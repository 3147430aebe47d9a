#pragma once

namespace platform {
class World;
}

namespace brevlo {

// The 3-D view behind the main menu and the level selection: the game's map on a clear
// day, a loaded car carrier standing in a truck yard, and a camera circling it.
class MenuBackdrop {
public:
    static void Build(platform::World& world);
};

}  // namespace brevlo
