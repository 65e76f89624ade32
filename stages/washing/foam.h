#pragma once
// What the sponge and the brush do to a soap patch they rub, once per physics step.
#include <cstdint>

#include "engine/game_object.h"

namespace stages::washing {

// The patch foams up by 1.3 x the step length; a patch fully foamed (in this step or before)
// has its collider switched off, so it is never counted again, and `count` goes up by one.
// True when counted.
bool Foam(eng::GameObject& patch, int32_t& count);

} // namespace stages::washing
