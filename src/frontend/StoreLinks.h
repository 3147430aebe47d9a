#pragma once

#include <string>

namespace brevlo {

// Where the store-link buttons lead: the game's own store page (rate us) and the page
// listing the developer's games (more apps), both build settings. One object the links
// reach through Instance(); null means the build carries no links (tests remove it to
// see the buttons fail quietly).
class StoreLinks {
public:
    std::string rateUsUrl;
    std::string moreAppsUrl;

    static StoreLinks* Instance();
    // Replaces the provider (not owned); null leaves no provider. Restore() brings back
    // the one built from the build settings.
    static void SetInstance(StoreLinks* links);
    static void Restore();
};

}  // namespace brevlo
