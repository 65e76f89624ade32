#pragma once
// The pulse of an armed button or an issued tool. Removing it does not stop the tween; that is
// why disarming also stops the object's tweens.
#include "engine/component.h"

namespace core {

class ScaleBtnEffect : public eng::Component {
  public:
    void start() override;
};

} // namespace core
