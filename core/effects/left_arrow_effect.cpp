#include "core/effects/left_arrow_effect.h"

#include "engine/engine.h"

namespace core {

using namespace eng;

void LeftArrowEffect::start() {
    GameObject& o = gameObject();
    Vec3 p = o.position();
    moveTo(o, {.x = p.x + 0.2f,
               .y = p.y,
               .z = 0,
               .time = 0.5,
               .ease = Ease::easeOutSine,
               .loop = LoopType::PingPong});
}

} // namespace core
