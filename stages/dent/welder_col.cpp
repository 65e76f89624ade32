#include "stages/dent/welder_col.h"

#include "core/actions.h"
#include "engine/engine.h"
#include "engine/physics.h"

namespace stages::dent {

using namespace eng;
using namespace core;

void welderCol::Weld(BoxCollider& other) {
    GameObject& crack = other.gameObject();
    if (crack.tag != "light") return;
    if (val > 0) {
        // Read during a physics step, the frame time is the step: the same at any frame rate.
        val -= 0.2f * float(deltaTime());
        SetColor(crack, {1, 1, 1, val});
        find("Welder").child(0).setActive(true);
        PlayUnlessPlaying("SparkSound");
        if (val > 0) return; // gone in this step: welded now, as it looks
    }
    crack.setActive(false);
    find("Welder").child(0).setActive(false);
    StopSound("SparkSound");
    find("Welder").setActive(false);
    Celebration(crack);
    CheerSound();
    Arm("HammerBtn");
}

void welderCol::StopSparks(BoxCollider& other) {
    if (other.gameObject().tag != "light") return;
    find("Welder").child(0).setActive(false);
    StopSound("SparkSound");
}

} // namespace stages::dent
