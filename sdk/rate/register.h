#pragma once
#include "engine/registry.h"

namespace sdk::rate {
// The popup's own components; no scene file places them.
void registerRateComponents(eng::ComponentRegistry& r);
} // namespace sdk::rate
