#pragma once
#include "engine/registry.h"

namespace stages::garage {

// The garage scene's component type, with its fields and messages.
void registerGarageComponents(eng::ComponentRegistry& r);

} // namespace stages::garage
