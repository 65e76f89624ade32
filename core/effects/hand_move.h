#pragma once
// A pointing hand that bobs down and up.
#include "engine/component.h"

namespace core {

class HandMove : public eng::Component {
  public:
    void start() override;
};

} // namespace core
