#include "core/effects/select_effect.h"

#include "engine/engine.h"

namespace core {

using namespace eng;

void selectEffect::start() {
    GameObject& o = gameObject();
    Vec3 s = o.localScale();
    scaleTo(o, {.x = s.x + 0.05f,
                .y = s.y + 0.05f,
                .time = 0.7,
                .ease = Ease::easeInOutSine,
                .loop = LoopType::PingPong});
}

} // namespace core
