#pragma once
// Three clockwise turns, started again from the beginning for ever.
#include "engine/component.h"

namespace core {

class LoopRotate : public eng::Component {
  public:
    void start() override;
};

} // namespace core
