#pragma once
// A background piece that drifts along its own axes.
#include "engine/component.h"
#include "engine/math.h"

namespace core {

class ScrollScript : public eng::Component {
  public:
    eng::Vec2 speed{3, 0};
    eng::Vec2 direction{-1, 0};
    void update() override;
};

} // namespace core
