#pragma once
// Turns a mesh inside out so that it is seen, and touched, from within.
#include "engine/component.h"

namespace core {

class ReverseNormals : public eng::Component {
  public:
    void start() override;
};

} // namespace core
