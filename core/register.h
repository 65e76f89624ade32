#pragma once
#include "engine/registry.h"

namespace core {
// Every component type of the game core, with its fields and messages.
void registerCoreComponents(eng::ComponentRegistry& r);
} // namespace core
