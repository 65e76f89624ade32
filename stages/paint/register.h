#pragma once
#include "engine/registry.h"

namespace stages::paint {
// The paint stage's component types, with their fields and messages.
void registerPaintComponents(eng::ComponentRegistry& r);
} // namespace stages::paint
