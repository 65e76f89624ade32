#include "core/effects/start_rotate.h"

#include "engine/engine.h"

namespace core {

using namespace eng;

void startRotate::update() {
    GameObject& o = gameObject();
    o.setLocalEuler(o.localEuler() + Vec3{0, 0, float(-30 * deltaTime())});
}

} // namespace core
