#pragma once
// Turns "ColorWheel" with the joystick's horizontal axis, or with a finger dragged round the
// wheel. The frame time enters twice (once in `hori`, once in the turn), so the scene's joystick
// has range 52, chosen for 60 frames a second: full tilt turns 182 degrees a second with `hori`
// 0.87 (the wheel sound), anything below 98 % tilt is silent. A finger gives the axis that turns
// the wheel as far as the finger went round, up to full tilt: the wheel follows a finger up to
// the joystick's top speed and sings as it does. See stages/paint/README.md.
#include "engine/component.h"

namespace stages::paint {

inline constexpr float kWheelDegrees = -210; // per unit of axis x frame time, per second
inline constexpr float kWheelSoundAbove = 0.85f;

class TuchCheck : public eng::Component {
  public:
    float hori = 0; // the axis times the frame time, this frame

    void update() override;
    void onPointerDown() override;
    void onPointerDrag() override;
    void onPointerUp() override;

  private:
    float FingerAngle() const; // degrees round the wheel's centre, anticlockwise
    bool turning_ = false;     // a finger is on the wheel
    float fingerAngle_ = 0;
    float fingerAxis_ = 0; // the axis the finger gives this frame
};

} // namespace stages::paint
