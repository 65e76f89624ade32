#pragma once
// Crack trigger: whatever crack touches it is removed and sets off its particles.
#include "engine/component.h"

namespace core {

class CollisionScript : public eng::Component {
  public:
    void onTriggerEnter2D(eng::BoxCollider& other) override;
};

} // namespace core
