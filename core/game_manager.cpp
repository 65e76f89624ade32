#include "core/game_manager.h"

#include <memory>

namespace core {

GameManager& GameManager::Instance() {
    // Made on first use, never replaced: the choices outlive every scene.
    static std::unique_ptr<GameManager> instance;
    if (!instance) instance = std::make_unique<GameManager>();
    return *instance;
}

} // namespace core
