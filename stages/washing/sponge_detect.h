#pragma once
// On the sponge: every physics step it rubs a body soap patch, the patch foams up; a fully
// foamed patch is counted once. The last one ends the sponge's task.
#include "engine/component.h"

namespace stages::washing {

class spongeDetect : public eng::Component {
  public:
    void onTriggerStay(eng::BoxCollider& other) override { Rub(other); }
    void onTriggerStay2D(eng::BoxCollider& other) override { Rub(other); }

  private:
    void Rub(eng::BoxCollider& other);
};

} // namespace stages::washing
