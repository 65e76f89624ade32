#pragma once
// An on-screen joystick: the object's world position is its centre. The window backend drags
// its knob with the pointer and feeds `axis` from it; headless runs leave it at rest.
//
// `range` is the axis value at full tilt: a scene picks the scale its game reads the axis in.
// The arrow keys and a script's `axis horizontal TILT` go through the same range (see
// axisAtTilt), so keys, scripts and the knob all give the game the same numbers.
#include <string>

#include "engine/component.h"
#include "engine/math.h"

namespace eng {

class VirtualJoystick : public Component {
  public:
    float radius = 0.9f;     // how far the knob may travel, world units
    float knobRadius = 0.4f; // world units
    Color color{1, 1, 1, 0.35f};
    Color knobColor{1, 1, 1, 0.85f};
    int sortingOrder = 100;
    std::string axis = "Horizontal";
    float range = 1; // the axis at full tilt

    // The pointer at a world point: is it on the joystick (its ring, or the knob)?
    bool contains(Vec3 world) const;
    // Puts the knob under the pointer, kept within `radius` of the centre.
    void dragTo(Vec3 world);
    void release();
    bool dragging() const { return dragging_; }
    Vec2 knob() const { return knob_; } // offset from the centre, world units
    float value() const;                // knob x over radius, in [-1, 1], times range
    void validate() const override;

  private:
    Vec2 knob_;
    bool dragging_ = false;
};

class Engine;
// The axis for a tilt in [-1, 1]: scaled by the range of the first live joystick on that axis,
// or the tilt itself when the scene has none.
float axisAtTilt(const Engine& engine, const std::string& axis, float tilt);

} // namespace eng
