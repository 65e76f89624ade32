#pragma once
#include "engine/registry.h"

namespace stages::dent {
// The dent repair stage's component types, with their fields and messages.
void registerDentComponents(eng::ComponentRegistry& r);
} // namespace stages::dent
