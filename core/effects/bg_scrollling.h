#pragma once
// A sprite whose texture scrolls inside it; it also sets off the "collision" particles once.
#include "engine/component.h"
#include "engine/math.h"

namespace core {

class bgScrollling : public eng::Component {
  public:
    float speed = 0; // texture cycles per second
    eng::Vec2 savedOffset;

    void start() override;
    void update() override;
    void onDisable() override;
};

} // namespace core
