/*
 * Lets the pointer carry a tool and decides when it is placed. Pressing shows the ghost at half
 * opacity, dragging tests the distance to it, and a release short of it hides the ghost and sends
 * the tool home. Placing the patch asks TyreRepairObj for the next tool, while placing the plier
 * leaves the next step to PlaierClick. The gun skips the placement test.
 */
#include "stages/tyre/tyre_drag.h"

#include "core/actions.h"
#include "core/effects/select_effect.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "stages/tyre/tyre_repair_obj.h"

namespace stages::tyre {

using namespace eng;
using namespace core;

namespace {
constexpr Color kShown{1, 1, 1, 1}, kHalf{1, 1, 1, 0.5f}, kHidden{1, 1, 1, 0};
}

bool TyreDrag::IsGun() const {
    return gameObject().name() == "Gun";
}

// "Puncture" gives "PPuncture", the name heaterCol also checks, so renaming a tool breaks both.
GameObject& TyreDrag::Target() const {
    return find("P" + gameObject().name());
}

// Pointer events of the frame after Adding come before start(); whichever step runs first
// takes the home, before anything can move the tool.
void TyreDrag::Begin() {
    if (!FirstCallback()) return;
    RememberHome();
}

void TyreDrag::start() {
    Begin();
}

void TyreDrag::onPointerDown() {
    Begin();
    TakeOffset();
    SetSortingOrder(50);
    if (IsGun()) {
        gameObject().child(1).setActive(true);
        PlaySound("SteamSound");
        HintColor(kShown);
    } else {
        SetColor(Target(), kHalf);
    }
    PlaySound("TouchSound");
    PauseTweens();
}

void TyreDrag::onPointerDrag() {
    Begin();
    FollowPointer();
    if (!IsGun()) PlacementTest();
}

void TyreDrag::PlacementTest() {
    GameObject& target = Target();
    distance = (gameObject().position() - target.position()).length();
    // Exactly 0.5 is not yet placed; 0.49 is.
    if (distance >= kPlaceDistance) return;
    SetColor(target, kShown);
    if (gameObject().name() == "Puncture") {
        // The gun's contact with the patch needs this collider.
        target.component<BoxCollider>().setEnabled(true);
        find("TyreRepair").component<TyreRepairObj>().Adding();
    } else {
        target.child(0).setActive(true);
        Arm(target);
        HintColor(kHidden);
    }
    // Comes last because it removes this handler from the tool.
    OnEnableFalse();
}

void TyreDrag::onPointerUp() {
    Begin();
    ShowCursor();
    HintColor(kHidden);
    RestoreSortingOrder();
    JumpHome();
    if (IsGun()) {
        gameObject().child(1).setActive(false);
        StopSound("SteamSound");
    } else {
        SetColor(Target(), kHidden);
    }
    ResumeTweens();
}

void TyreDrag::OnEnableFalse() {
    GameObject& tool = gameObject();
    RestoreSortingOrder();
    RemoveSelf();
    if (auto* pulse = tool.findComponent<selectEffect>()) tool.removeComponent(*pulse);
    if (auto* box = tool.findComponent<BoxCollider>()) tool.removeComponent(*box);
    tool.setActive(false);
    // Pos is local, so the hidden tool returns to its place under its parent.
    tool.setLocalPosition(Pos);
    HintColor(kHidden);
}

} // namespace stages::tyre
