/*
 * Starts two endless linear rotations, back and forth on the parent and looping on the object
 * itself; without a parent it throws before either starts.
 */
#include "stages/washing/brush_mov.h"

#include "engine/engine.h"

namespace stages::washing {

using namespace eng;

void brushMov::start() {
    GameObject* parent = gameObject().parent();
    if (!parent) throw LookupError(gameObject().path() + " has no parent to swing");
    rotateTo(*parent, {.z = -140, .speed = 60, .ease = Ease::linear, .loop = LoopType::PingPong});
    rotateTo(gameObject(), {.z = 2080, .speed = 180, .ease = Ease::linear, .loop = LoopType::Loop});
}

} // namespace stages::washing
