#pragma once
// A twinkle: hidden and shown in turn, each for a random time of up to a second.
#include "engine/component.h"
#include "engine/sequence.h"

namespace core {

class BlinkEffect : public eng::Component {
  public:
    float time = 0; // the current random wait, seconds
    void start() override;

  private:
    eng::Sequence Blink();
};

} // namespace core
