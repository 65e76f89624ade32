#pragma once
#include "engine/registry.h"

namespace stages::washing {
// The washing stage's component types, with their fields and messages.
void registerWashingComponents(eng::ComponentRegistry& r);
} // namespace stages::washing
