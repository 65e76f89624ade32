/*
 * Measures the pointer against a joystick's world position and scale, keeps the knob offset in
 * unscaled units, and turns its x part into an axis value. dragTo sets the offset that value()
 * reads, and release() puts it back to zero.
 */
#include "engine/joystick.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/engine.h"
#include "engine/game_object.h"

namespace eng {

namespace {
// Object scale in x, so a scaled joystick grabs and travels as far as it is drawn.
float scaleOf(const GameObject& o) {
    return std::fabs(o.lossyScale().x);
}
} // namespace

bool VirtualJoystick::contains(Vec3 world) const {
    Vec3 c = gameObject().position();
    float reach = std::max(radius, knobRadius) * scaleOf(gameObject());
    float dx = world.x - c.x, dy = world.y - c.y;
    return dx * dx + dy * dy <= reach * reach;
}

void VirtualJoystick::dragTo(Vec3 world) {
    Vec3 c = gameObject().position();
    float s = scaleOf(gameObject());
    Vec2 d{world.x - c.x, world.y - c.y};
    // A zero scale skips the division and leaves the offset in world units.
    if (s > 0) d = d * (1 / s);
    float len = std::sqrt(d.x * d.x + d.y * d.y);
    // Shortens the offset without turning it: with radius 0.9, an offset of (3, 4) has length 5
    // and becomes (0.54, 0.72).
    if (len > radius && len > 0) d = d * (radius / len);
    knob_ = d;
    dragging_ = true;
}

void VirtualJoystick::release() {
    knob_ = {};
    dragging_ = false;
}

float VirtualJoystick::value() const {
    if (radius <= 0) return 0;
    return std::clamp(knob_.x / radius, -1.0f, 1.0f) * range;
}

void VirtualJoystick::validate() const {
    if (radius <= 0) throw std::runtime_error("radius must be above 0");
    if (knobRadius <= 0) throw std::runtime_error("knobRadius must be above 0");
    if (axis.empty()) throw std::runtime_error("axis must name an input axis");
    // Written as a negation so that NaN is refused too.
    if (!(range > 0)) throw std::runtime_error("range must be above 0");
}

float axisAtTilt(const Engine& engine, const std::string& axis, float tilt) {
    const VirtualJoystick* found = nullptr;
    engine.forEachObject([&](GameObject& o) {
        if (found || !o.activeInHierarchy()) return;
        if (auto* j = o.findComponent<VirtualJoystick>(); j && j->isLive() && j->axis == axis)
            found = j;
    });
    return found ? tilt * found->range : tilt;
}

} // namespace eng
