#pragma once
#include "engine/registry.h"

namespace shell {
// Every component type of the app shell, with its fields and messages, and the components of
// the ads and rate-popup stand-ins that the shell uses.
void registerShellComponents(eng::ComponentRegistry& r);
} // namespace shell
