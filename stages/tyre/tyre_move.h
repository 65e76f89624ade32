#pragma once
// A car showing off: at start its two wheels (children 0 and 1) spin about two and a half
// turns and stop.
#include "engine/component.h"

namespace stages::tyre {

class tyreMove : public eng::Component {
  public:
    void start() override;
};

} // namespace stages::tyre
