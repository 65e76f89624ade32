#pragma once
// A pointing hand that bobs left and right.
#include "engine/component.h"

namespace core {

class HandRight : public eng::Component {
  public:
    void start() override;
};

} // namespace core
