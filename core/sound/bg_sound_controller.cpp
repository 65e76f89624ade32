/*
 * Settles which copy stays through a static handle, which a new copy can claim once the old object
 * is gone.
 */
#include "core/sound/bg_sound_controller.h"

#include "engine/game_object.h"

namespace core {

eng::Handle<BgSoundController> BgSoundController::instance;

void BgSoundController::created() {
    if (instance && instance.get() != this) {
        gameObject().destroy();
        return;
    }
    instance = eng::Handle<BgSoundController>(this);
    gameObject().keepAcrossLoads();
}

} // namespace core
