#pragma once
// A small object on the sponge: it rocks its parent and spins itself, to draw the eye.
#include "engine/component.h"

namespace stages::washing {

class spoungemo : public eng::Component {
  public:
    void start() override;
};

} // namespace stages::washing
