/*
 * Fills a bar by game time and then loads the selection scene. start() sets isOk to let update()
 * run, and update() clears it when the bar is full.
 */
#include "shell/loading_sceen.h"

#include "core/scene_chain.h"
#include "engine/engine.h"

namespace shell {

using namespace eng;

void loadingSceen::start() {
    menObj->setActive(false);
    exitBox->setActive(false);
    rotateTo(find("LogoL"),
             {.z = -1, .speed = 2, .ease = Ease::linear, .loop = LoopType::PingPong});
    f = 0;
    isOk = true;
}

void loadingSceen::update() {
    if (!isOk) return;
    if (f < 1) {
        f += 0.4f * float(deltaTime());
        fill->component<SpriteRenderer>().clip = {0, 0, f, 1};
    } else {
        // Cleared before the load, so a further update() does not ask for the scene again.
        isOk = false;
        engine().loadScene(core::scenes::kSelection);
    }
}

} // namespace shell
