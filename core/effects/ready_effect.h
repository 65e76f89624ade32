#pragma once
// A "ready" sign that shows and hides in a steady beat, for ever.
#include "engine/component.h"
#include "engine/sequence.h"

namespace core {

class ReadyEffect : public eng::Component {
  public:
    void start() override;

  private:
    eng::Sequence Ready();
};

} // namespace core
