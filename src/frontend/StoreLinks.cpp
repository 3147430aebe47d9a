/*
 * Supplies one replaceable pointer that starts at, and can be reset to, a function-local object
 * filled from the build settings on first use.
 */
#include "frontend/StoreLinks.h"

#include "BuildSettings.h"

namespace brevlo {

namespace {

StoreLinks& FromBuild() {
    static StoreLinks links{build::kStoreUrl, build::kDeveloperUrl};
    return links;
}

StoreLinks* gInstance = &FromBuild();

}  // namespace

StoreLinks* StoreLinks::Instance() { return gInstance; }
void StoreLinks::SetInstance(StoreLinks* links) { gInstance = links; }
void StoreLinks::Restore() { gInstance = &FromBuild(); }

}  // namespace brevlo
