#pragma once
// Turns a particle object at random each time it appears, so repeated bursts look different.
#include "engine/component.h"

namespace core {

class randomParticleRotation : public eng::Component {
  public:
    bool x = false, y = false, z = false; // which local axes get a turn
    void onEnable() override;
};

} // namespace core
