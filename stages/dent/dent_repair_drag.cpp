#include "stages/dent/dent_repair_drag.h"

#include "core/actions.h"
#include "engine/engine.h"
#include "engine/physics.h"

namespace stages::dent {

using namespace eng;
using namespace core;

bool DentRepairDrag::Is(const char* tool) const {
    return gameObject().name() == tool;
}

void DentRepairDrag::Grabbed() {
    if (Is("Welder")) find("Crack").child(0).setActive(true);
    if (Is("Hammer")) SetColor(Target(), {1, 1, 1, 0.5f});
}

void DentRepairDrag::Work() {
    if (Is("Hammer")) PlacementTest();
}

// Within 0.5 in 3-D, or seen on target: the hammer's picture centred over the ghost's.
void DentRepairDrag::PlacementTest() {
    GameObject& ghost = Target();
    distance = (gameObject().position() - ghost.position()).length();
    if (distance >= 0.5f && !OnGhost(ghost)) return;
    SetColor(ghost, {1, 1, 1, 1});
    Arm(ghost);
    OnEnableFalse();
}

void DentRepairDrag::Released() {
    if (Is("Welder")) find("Crack").child(0).setActive(false);
    if (Is("Hammer")) SetColor(Target(), {1, 1, 1, 0});
    HintColor({1, 1, 1, 0});
}

// The tool stays active at the parking spot, with its pulse paused; it takes no more touches.
void DentRepairDrag::PutAway() {
    RemoveIfThere<BoxCollider>();
    Park();
}

} // namespace stages::dent
