#include "core/effects/arrow_effect.h"

#include "engine/engine.h"

namespace core {

using namespace eng;

void ArrowEffect::start() {
    scaleTo(gameObject(),
            {.x = 0.8f, .time = 0.5, .ease = Ease::linear, .loop = LoopType::PingPong});
}

} // namespace core
