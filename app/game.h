#pragma once
// The game's component types and the engine set up to run it.
#include <filesystem>

#include "engine/engine.h"
#include "engine/registry.h"

namespace app {

// The shell's and every stage's component types (a stage's scene may use another's: the cars'
// wheels, the dent stage's drag handler).
void registerGameComponents(eng::ComponentRegistry& r);
// Engine components, then the core's, then the game's.
eng::ComponentRegistry& gameRegistry();

struct GamePaths {
    std::filesystem::path scenes; // build.json, scene files, prefabs/
    std::filesystem::path assets; // *.svg, sounds.json
    std::filesystem::path data;   // the store lives at data/store.json
};

// Scenes, sprite catalog, store (problems go to the engine log) and the headless sound device
// with the synthesised clips' lengths. Throws eng::SceneError for unreadable scene data and
// std::runtime_error for bad sound recipes.
void setUpGame(eng::Engine& engine, const GamePaths& paths);

// Builds every scene of the build list and throws each away, so that a bad scene file stops
// the game at start-up instead of in the middle of it. Throws eng::SceneError.
void checkScenes(eng::Engine& engine);

} // namespace app
