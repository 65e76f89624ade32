#pragma once
#include "engine/registry.h"

namespace stages::finale {
// The final show's and the ride's component types, with their fields and messages.
void registerFinaleComponents(eng::ComponentRegistry& r);
} // namespace stages::finale
