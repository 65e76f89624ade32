/*
 * Pulses the object with a looping tween between its scale at start and 0.05 more on x and y.
 */
#include "core/scale_btn_effect.h"

#include "engine/engine.h"

namespace core {

void ScaleBtnEffect::start() {
    eng::GameObject& o = gameObject();
    eng::Vec3 s = o.localScale();
    eng::scaleTo(o, {.x = s.x + 0.05f,
                     .y = s.y + 0.05f,
                     .time = 0.5,
                     .ease = eng::Ease::easeOutBack,
                     .loop = eng::LoopType::PingPong});
}

} // namespace core
