/*
 * Starts two endless linear rotations, a ping-pong swing of the parent and a looping spin of the
 * object itself; without a parent, start throws LookupError.
 */
#include "stages/washing/spoungemo.h"

#include "engine/engine.h"

namespace stages::washing {

using namespace eng;

void spoungemo::start() {
    GameObject* parent = gameObject().parent();
    if (!parent) throw LookupError(gameObject().path() + " has no parent to swing");
    rotateTo(*parent, {.z = 60, .speed = 60, .ease = Ease::linear, .loop = LoopType::PingPong});
    rotateTo(gameObject(), {.z = 2080, .speed = 180, .ease = Ease::linear, .loop = LoopType::Loop});
}

} // namespace stages::washing
