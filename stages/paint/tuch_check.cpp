/*
 * Converts joystick tilt into a turn of the wheel, once a frame.
 */
#include "stages/paint/tuch_check.h"

#include <cmath>

#include "core/actions.h"
#include "engine/engine.h"

namespace stages::paint {

using namespace eng;

void TuchCheck::update() {
    float dt = float(deltaTime());
    hori = engine().input().axis("Horizontal") * dt;
    GameObject& wheel = find("ColorWheel");
    Vec3 e = wheel.localEuler();
    // With hori 0.87 at 60 frames a second, z drops about 3 degrees.
    wheel.setLocalEuler({e.x, e.y, e.z + dt * hori * kWheelDegrees});
    if (std::fabs(hori) > kWheelSoundAbove) core::PlayUnlessPlaying("WheelSound");
}

} // namespace stages::paint
