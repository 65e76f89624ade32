#pragma once
// A steady spin, 30 degrees per second clockwise.
#include "engine/component.h"

namespace core {

class startRotate : public eng::Component {
  public:
    void update() override;
};

} // namespace core
