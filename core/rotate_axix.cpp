/*
 * Turns an object about z with the pointer, keeping the angle between the two fixed during a drag.
 */
#include "core/rotate_axix.h"

#include <cmath>

#include "engine/engine.h"

namespace core {

using namespace eng;

float RotateAxix::PointerAngle() const {
    Vec2 p = engine().input().pointerPosition();
    Vec2 o = engine().worldToScreen(gameObject().position());
    Vec2 d = p - o;
    return std::atan2(d.y, d.x) * kRad2Deg;
}

void RotateAxix::onPointerDown() {
    log("123");
    Vec3 r = gameObject().worldMatrix().applyVector({1, 0, 0});
    // With the object's x axis at 30 and the pointer at 50, baseAngle is 20; dragging to 80 then
    // sets 60.
    baseAngle = PointerAngle() - std::atan2(r.y, r.x) * kRad2Deg;
}

void RotateAxix::onPointerDrag() {
    gameObject().setEulerAngles({0, 0, PointerAngle() - baseAngle});
}

} // namespace core
