#pragma once
#include "engine/registry.h"

namespace stages::accessories {
// The accessory stages' component types, with their fields and messages.
void registerAccessoryComponents(eng::ComponentRegistry& r);
} // namespace stages::accessories
