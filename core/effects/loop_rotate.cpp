#include "core/effects/loop_rotate.h"

#include "engine/engine.h"

namespace core {

using namespace eng;

void LoopRotate::start() {
    rotateTo(gameObject(), {.z = -1080, .speed = 45, .ease = Ease::linear, .loop = LoopType::Loop});
}

} // namespace core
