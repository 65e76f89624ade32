#pragma once
#include "engine/registry.h"

namespace stages::mirror {
// The mirror stage's component types, with their fields and messages.
void registerMirrorComponents(eng::ComponentRegistry& r);
} // namespace stages::mirror
