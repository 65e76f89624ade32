#include "core/effects/rotation.h"

#include "engine/engine.h"

namespace core {

using namespace eng;

void Rotation::start() {
    GameObject& o = gameObject();
    o.setLocalEuler(o.localEuler() + Vec3{0, 0, 5});
    rotateTo(o, {.z = -15000, .speed = 20, .ease = Ease::linear});
}

void rotation::start() {
    clickOn();
}

// Re-enabling does not resume the steps; only clickOn does.
void rotation::onDisable() {
    clickOff();
}

void rotation::clickOn() {
    // A second clickOn while turning must not double the speed.
    cancelInvoke("rotate");
    rotate();
    invokeRepeating("rotate", 0.0167, 0.0167);
}

void rotation::clickOff() {
    cancelInvoke("rotate");
}

void rotation::rotate() {
    GameObject& o = gameObject();
    o.setLocalEuler(o.localEuler() + Vec3{xRotation, yRotation, zRotation});
}

} // namespace core
