#pragma once
// On the cars' wheels: they turn while "Cars" is being tweened (the car driving in or out)
// and stand still otherwise.
#include "engine/component.h"

namespace stages::tyre {

class PTyreRotate : public eng::Component {
  public:
    void update() override;
};

} // namespace stages::tyre
