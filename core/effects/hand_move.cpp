#include "core/effects/hand_move.h"

#include "engine/engine.h"

namespace core {

using namespace eng;

void HandMove::start() {
    GameObject& o = gameObject();
    moveTo(o, {.y = o.localPosition().y - 0.1f,
               .speed = 0.15,
               .ease = Ease::linear,
               .local = true,
               .loop = LoopType::PingPong});
}

} // namespace core
