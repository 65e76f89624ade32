/*
 * Checks for a running tween every frame, so the wheels need no stop call.
 */
#include "stages/tyre/p_tyre_rotate.h"

#include "engine/engine.h"
#include "stages/tyre/tyre_rotate.h"

namespace stages::tyre {

using namespace eng;

void PTyreRotate::update() {
    if (engine().tweens().running(find("Cars"))) TurnWheel(gameObject());
}

} // namespace stages::tyre
