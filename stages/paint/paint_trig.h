#pragma once
// Clears the masking under the spray: a piece tagged "depth" that the trigger touches is hidden
// and moved under "Dummy"; when "Masked" is empty the gun may paint.
#include "engine/component.h"

namespace stages::paint {

class paintTrig : public eng::Component {
  public:
    void onTriggerEnter(eng::BoxCollider& other) override;
};

} // namespace stages::paint
