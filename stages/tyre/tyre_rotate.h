#pragma once
// A wheel that never stops: 500 degrees a second, clockwise, about its own centre.
#include "engine/component.h"

namespace stages::tyre {

inline constexpr float kWheelTurn = -20.0f * 25.0f; // degrees a second

// Turns `wheel` about its own z axis by one frame's worth of kWheelTurn.
void TurnWheel(eng::GameObject& wheel);

class TyreRotate : public eng::Component {
  public:
    void update() override;
};

} // namespace stages::tyre
