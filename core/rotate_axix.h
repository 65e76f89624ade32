#pragma once
// A dial the child turns by dragging; it keeps the angle at which it was grabbed.
#include "engine/component.h"

namespace core {

class RotateAxix : public eng::Component {
  public:
    float baseAngle = 0; // degrees
    void onPointerDown() override;
    void onPointerDrag() override;

  private:
    float PointerAngle() const;
};

} // namespace core
