#pragma once
#include "engine/registry.h"

namespace core {
// The feedback effects and sound components, with their scene-assigned fields and messages.
void registerEffectComponents(eng::ComponentRegistry& r);
} // namespace core
