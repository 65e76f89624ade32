#include "core/effects/button_effect.h"

#include "engine/engine.h"

namespace core {

using namespace eng;

void ButtonEffect::start() {
    rotateTo(gameObject(), {.z = 7, .speed = 25, .ease = Ease::linear, .loop = LoopType::PingPong});
}

} // namespace core
