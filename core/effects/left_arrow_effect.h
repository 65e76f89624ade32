#pragma once
// An arrow that nods sideways; it is brought to depth 0 as it moves.
#include "engine/component.h"

namespace core {

class LeftArrowEffect : public eng::Component {
  public:
    void start() override;
};

} // namespace core
