/*
 * Reacts to the drag of a puncture tool. Grabbing the plier or the patch shows its ghost at half
 * opacity, each working step tests the distance, and a hit makes the ghost solid and starts what
 * comes next. The gun skips that test and only switches its jet and steam sound on and off.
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

void TyreDrag::Grabbed() {
    if (IsGun()) {
        gameObject().child(1).setActive(true);
        PlaySound("SteamSound");
        HintColor(kShown);
    } else {
        SetColor(Target(), kHalf);
    }
}

void TyreDrag::Work() {
    if (!IsGun()) PlacementTest();
}

void TyreDrag::PlacementTest() {
    GameObject& target = Target();
    distance = (gameObject().position() - target.position()).length();
    // Either test is enough: at distance 0.6 the tool is still placed if OnGhost accepts it.
    if (distance >= kPlaceDistance && !OnGhost(target)) return;
    SetColor(target, kShown);
    if (gameObject().name() == "Puncture") {
        // The gun heats the patch through contact, so the collider must be on before Adding issues
        // the gun.
        target.component<BoxCollider>().setEnabled(true);
        find("TyreRepair").component<TyreRepairObj>().Adding();
    } else {
        // The plier does not issue the next tool here; that waits for the taps on the placed one.
        target.child(0).setActive(true);
        Arm(target);
        HintColor(kHidden);
    }
    OnEnableFalse();
}

void TyreDrag::Released() {
    HintColor(kHidden);
    if (IsGun()) {
        gameObject().child(1).setActive(false);
        StopSound("SteamSound");
    } else {
        SetColor(Target(), kHidden);
    }
}

void TyreDrag::PutAway() {
    GameObject& tool = gameObject();
    RemoveIfThere<selectEffect>();
    RemoveIfThere<BoxCollider>();
    tool.setActive(false);
    JumpHome();
    HintColor(kHidden);
}

} // namespace stages::tyre
