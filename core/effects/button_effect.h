#pragma once
// A wobble of placeable items. The item placement handler removes and re-adds it; the
// new tween then replaces the old one.
#include "engine/component.h"

namespace core {

class ButtonEffect : public eng::Component {
  public:
    void start() override;
};

} // namespace core
