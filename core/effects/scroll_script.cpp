#include "core/effects/scroll_script.h"

#include "engine/engine.h"

namespace core {

using namespace eng;

void ScrollScript::update() {
    GameObject& o = gameObject();
    Vec3 step = Vec3{speed.x * direction.x, speed.y * direction.y, 0} * float(deltaTime());
    // Along the object's own axes: its rotation counts, its scale does not.
    Vec3 along = Affine::trs({}, o.eulerAngles(), {1, 1, 1}).applyVector(step);
    o.setPosition(o.position() + along);
}

} // namespace core
