#pragma once
#include "engine/registry.h"

namespace sdk::ads {
// The SDK's own components (its layer and close button); no scene file places them.
void registerAdsComponents(eng::ComponentRegistry& r);
} // namespace sdk::ads
