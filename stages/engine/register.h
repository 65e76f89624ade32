#pragma once
#include "engine/registry.h"

namespace stages::engine {
// The engine stage's component types, with their fields and messages.
void registerEngineComponents(eng::ComponentRegistry& r);
} // namespace stages::engine
