#pragma once
#include "engine/registry.h"

namespace stages::interior {
// The interior stage's component types, with their fields and messages.
void registerInteriorComponents(eng::ComponentRegistry& r);
} // namespace stages::interior
