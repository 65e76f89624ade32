#include "core/effects/down_arrow_effect.h"

#include "engine/engine.h"

namespace core {

using namespace eng;

void DownArrowEffect::start() {
    GameObject& o = gameObject();
    Vec3 p = o.position();
    moveTo(o, {.x = p.x,
               .y = p.y - 0.2f,
               .z = 0,
               .time = 0.5,
               .ease = Ease::easeOutSine,
               .loop = LoopType::PingPong});
}

} // namespace core
