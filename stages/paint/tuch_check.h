#pragma once
// Turns "ColorWheel" with the joystick's horizontal axis. The frame time enters twice (once in
// `hori`, once in the turn), so the scene's joystick has range 52, chosen for 60 frames a
// second: full tilt turns 182 degrees a second with `hori` 0.87 (the wheel sound), anything
// below 98 % tilt is silent. See stages/paint/README.md.
#include "engine/component.h"

namespace stages::paint {

inline constexpr float kWheelDegrees = -210; // per unit of axis x frame time, per second
inline constexpr float kWheelSoundAbove = 0.85f;

class TuchCheck : public eng::Component {
  public:
    float hori = 0; // the axis times the frame time, this frame

    void update() override;
};

} // namespace stages::paint
