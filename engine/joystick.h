#pragma once
// An on-screen joystick: the object's world position is its centre. The window backend drags
// its knob with the pointer and feeds `axis` from it; headless runs leave it at rest.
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

    // The pointer at a world point: is it on the joystick (its ring, or the knob)?
    bool contains(Vec3 world) const;
    // Puts the knob under the pointer, kept within `radius` of the centre.
    void dragTo(Vec3 world);
    void release();
    bool dragging() const { return dragging_; }
    Vec2 knob() const { return knob_; } // offset from the centre, world units
    float value() const;                // knob x over radius, in [-1, 1]
    void validate() const override;

  private:
    Vec2 knob_;
    bool dragging_ = false;
};

} // namespace eng
