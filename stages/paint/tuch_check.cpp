/*
 * Each frame one axis value, the finger's while one is down and otherwise the joystick's, becomes
 * a step of the wheel's z angle. The pointer handlers only store that axis and update applies it,
 * so both inputs share one turn and one sound rule.
 */
#include "stages/paint/tuch_check.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/actions.h"
#include "engine/engine.h"
#include "engine/joystick.h"

namespace stages::paint {

using namespace eng;

void TuchCheck::update() {
    float dt = float(deltaTime());
    float axis = turning_ ? fingerAxis_ : engine().input().axis("Horizontal");
    hori = axis * dt;
    GameObject& wheel = find("ColorWheel");
    Vec3 e = wheel.localEuler();
    wheel.setLocalEuler({e.x, e.y, e.z + dt * hori * kWheelDegrees});
    if (std::fabs(hori) > kWheelSoundAbove) core::PlayUnlessPlaying("WheelSound");
}

float TuchCheck::FingerAngle() const {
    Vec3 p = engine().screenToWorld(engine().input().pointerPosition());
    Vec3 c = gameObject().position();
    return float(std::atan2(p.y - c.y, p.x - c.x) * 180 / std::numbers::pi);
}

void TuchCheck::onPointerDown() {
    turning_ = true;
    fingerAngle_ = FingerAngle();
    fingerAxis_ = 0;
}

// The axis that turns the wheel this frame as far as the finger went round, capped at the
// joystick's full tilt.
void TuchCheck::onPointerDrag() {
    float angle = FingerAngle();
    // The remainder takes the short way round where the angle wraps: from 179 to -179 degrees is
    // -358, which becomes 2.
    float went = std::remainder(angle - fingerAngle_, 360.0f);
    fingerAngle_ = angle;
    float dt = float(deltaTime());
    float full = axisAtTilt(engine(), "Horizontal", 1);
    // Undoes the turn in update, where dt enters twice: 2 degrees at dt 0.02 give 2 / (0.0004 x
    // -210), about -23.8.
    fingerAxis_ = dt > 0 ? std::clamp(went / (dt * dt * kWheelDegrees), -full, full) : 0;
}

void TuchCheck::onPointerUp() {
    turning_ = false;
    fingerAxis_ = 0;
}

} // namespace stages::paint
