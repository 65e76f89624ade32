#include "stages/dent/dent_repair_drag.h"

#include "core/actions.h"
#include "engine/engine.h"
#include "engine/physics.h"

namespace stages::dent {

using namespace eng;
using namespace core;

bool DentRepairDrag::Is(const char* tool) const { return gameObject().name() == tool; }

// Pointer events can arrive before start (a press in the frame after Adding): the home must be
// known before the tool first moves.
void DentRepairDrag::Begin() {
    if (FirstCallback()) RememberHome();
}

void DentRepairDrag::start() { Begin(); }

void DentRepairDrag::onPointerDown() {
    Begin();
    Grab(true);
}

// A finger that was already on the tool when it was issued holds it too: the grab steps run on
// its first drag, with no offset, so the tool comes to the finger.
void DentRepairDrag::Grab(bool takeOffset) {
    Hold();
    if (takeOffset) TakeOffset();
    SetSortingOrder(50);
    if (Is("Welder")) find("Crack").child(0).setActive(true);
    if (Is("Hammer")) SetColor(find("P" + gameObject().name()), {1, 1, 1, 0.5f});
    PlaySound("TouchSound");
    PauseTweens();
}

void DentRepairDrag::onPointerDrag() {
    Begin();
    if (LateHold()) Grab(false);
    FollowPointer();
    if (Is("Hammer")) PlacementTest();
}

// In 3-D: the held hammer is at z 0, so a ghost at another depth needs it closer in x and y.
void DentRepairDrag::PlacementTest() {
    GameObject& ghost = find("P" + gameObject().name());
    distance = (gameObject().position() - ghost.position()).length();
    if (distance >= 0.5f) return;
    SetColor(ghost, {1, 1, 1, 1});
    Arm(ghost);
    OnEnableFalse();
}

void DentRepairDrag::onPointerUp() {
    Begin();
    LetGo();
    ShowCursor();
    RestoreSortingOrder();
    JumpHome();
    if (Is("Welder")) find("Crack").child(0).setActive(false);
    if (Is("Hammer")) SetColor(find("P" + gameObject().name()), {1, 1, 1, 0});
    HintColor({1, 1, 1, 0});
    ResumeTweens();
}

// The tool stays active at the parking spot, with its pulse paused; it takes no more touches.
void DentRepairDrag::OnEnableFalse() {
    RestoreSortingOrder();
    RemoveSelf();
    if (auto* box = gameObject().findComponent<BoxCollider>()) gameObject().removeComponent(*box);
    Park();
}

}  // namespace stages::dent
