#include "core/effects/hand_right.h"

#include "engine/engine.h"

namespace core {

using namespace eng;

void HandRight::start() {
    GameObject& o = gameObject();
    moveTo(o, {.x = o.localPosition().x - 0.1f,
               .speed = 0.15,
               .ease = Ease::linear,
               .local = true,
               .loop = LoopType::PingPong});
}

} // namespace core
