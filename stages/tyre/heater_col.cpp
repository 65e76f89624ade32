#include "stages/tyre/heater_col.h"

#include <utility>

#include "core/actions.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "stages/tyre/repair_tyre_obj.h"

namespace stages::tyre {

using namespace eng;
using namespace core;

// The engine calls enter on the first step of a contact and stay on each later one, so the
// two together run once on every step of the contact.
void heaterCol::Contact(BoxCollider& other) {
    if (other.gameObject().name() != "PPuncture") return;
    startSequence(Heat(), "Heat");
}

// Sealed in the step the patch has melted in, so a gun lifted as it goes clear still counts.
Sequence heaterCol::Heat() {
    if (v > 0) {
        v -= 0.15f * float(deltaTime()); // the physics step's length
        SetColor(find("PPuncture"), {1, 1, 1, v});
        if (v > 0) co_return;
    }
    // Held on, the gun raises `next` again on every step until it is switched off; the board's
    // scale-out starts once, or each step would start it again from where it stands.
    RepairTyreObj::next = true;
    if (std::exchange(sealed_, true)) co_return;
    scaleTo(find("TyreRepair"), {.x = 0, .y = 0, .speed = 2.5, .ease = Ease::spring});
    co_await wait(0.5);
    find("Gun").setActive(false);
    find("TyreRepair").setActive(false);
}

} // namespace stages::tyre
