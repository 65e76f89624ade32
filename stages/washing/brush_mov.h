#pragma once
// A small object on the brush: it rocks its parent the other way and spins itself.
#include "engine/component.h"

namespace stages::washing {

class brushMov : public eng::Component {
  public:
    void start() override;
};

} // namespace stages::washing
