/*
 * Carries a held tool to its ghost: the grab shows the ghost at half opacity, Work measures how
 * near the tool is, and a placed tool goes off while its ghost turns opaque and is armed as the
 * next button.
 */
#include "stages/interior/interior_drag.h"

#include "core/actions.h"
#include "core/effects/select_effect.h"
#include "engine/engine.h"
#include "engine/physics.h"

namespace stages::interior {

using namespace eng;
using namespace core;

void InteriorDrag::Grabbed() {
    SetColor(Target(), {1, 1, 1, 0.5f});
}

void InteriorDrag::Work() {
    GameObject& target = Target();
    distance = (gameObject().position() - target.position()).length();
    // Either test is enough: at distance 0.4 the tool is placed whatever OnGhost says, at exactly
    // 1.0 only if OnGhost holds.
    if (distance >= kPlaceDistance && !OnGhost(target)) return;
    Celebration(target);
    CheerSound();
    OnEnableFalse();
    SetColor(target, {1, 1, 1, 1});
    target.child(0).setActive(true);
    Arm(target);
}

void InteriorDrag::Released() {
    if (gameObject().name() != "SoldGun") {
        SetColor(Target(), {1, 1, 1, 0});
    } else {
        // The gun leaves its ghost half seen; whatever it had switched on goes off.
        find("Indicators").child(1).setActive(false);
        gameObject().child(0).setActive(false);
        StopSound("SoldSound");
    }
}

void InteriorDrag::PutAway() {
    RemoveIfThere<selectEffect>();
    RemoveIfThere<BoxCollider>();
    gameObject().setActive(false);
}

} // namespace stages::interior
