#pragma once
#include "engine/registry.h"

namespace stages::tyre {
// The puncture stage's component types, with the wheel spinners that every car scene uses.
void registerTyreComponents(eng::ComponentRegistry& r);
} // namespace stages::tyre
