#pragma once
// The carcare program as a function, so tests can run it in-process.
#include <ostream>
#include <string>
#include <vector>

#include "engine/registry.h"

namespace app {

// `args` without the program name. Returns the exit code: 0 success, 1 a script expectation
// failed or the game failed, 2 bad arguments, a bad script or a bad scene file.
int runGame(const std::vector<std::string>& args, const eng::ComponentRegistry& registry,
            std::ostream& out, std::ostream& err);
// main(): the game's registry, stdout and stderr.
int runGame(int argc, char** argv);

} // namespace app
