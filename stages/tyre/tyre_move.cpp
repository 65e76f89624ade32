/*
 * Starts one linear turn on each wheel; nothing runs per frame afterwards.
 */
#include "stages/tyre/tyre_move.h"

#include "engine/engine.h"

namespace stages::tyre {

using namespace eng;

void tyreMove::start() {
    for (int i : {0, 1})
        rotateTo(gameObject().child(i), {.z = -908, .speed = 450, .ease = Ease::linear});
}

} // namespace stages::tyre
