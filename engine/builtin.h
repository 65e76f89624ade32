#pragma once
#include "engine/registry.h"

namespace eng {
// The engine's own component types (camera, sprites, colliders, sound, particles, meshes).
void registerEngineComponents(ComponentRegistry& r);
} // namespace eng
