/*
 * Steps the wheel's z angle by frame time: a 0.02 s frame turns it -10 degrees.
 */
#include "stages/tyre/tyre_rotate.h"

#include "engine/engine.h"

namespace stages::tyre {

using namespace eng;

void TurnWheel(GameObject& wheel) {
    Vec3 e = wheel.localEuler();
    e.z += kWheelTurn * float(deltaTime());
    wheel.setLocalEuler(e);
}

void TyreRotate::update() {
    TurnWheel(gameObject());
}

} // namespace stages::tyre
