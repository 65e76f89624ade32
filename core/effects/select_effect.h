#pragma once
// The pulse of tools placed in the scene; the put-away step of some tools removes it.
#include "engine/component.h"

namespace core {

class selectEffect : public eng::Component {
  public:
    void start() override;
};

} // namespace core
