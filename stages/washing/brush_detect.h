#pragma once
// On the brush: the same for the tyre soap patches. It also hides the hint on every contact
// step, against the drag step that shows it every frame, so the hint flickers while brushing.
#include "engine/component.h"

namespace stages::washing {

class BrushDetect : public eng::Component {
  public:
    void onTriggerStay(eng::BoxCollider& other) override { Rub(other); }
    void onTriggerStay2D(eng::BoxCollider& other) override { Rub(other); }

  private:
    void Rub(eng::BoxCollider& other);
};

} // namespace stages::washing
