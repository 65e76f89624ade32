#pragma once
// A hint arrow that breathes in width, towards an absolute 0.8.
#include "engine/component.h"

namespace core {

class ArrowEffect : public eng::Component {
  public:
    void start() override;
};

} // namespace core
