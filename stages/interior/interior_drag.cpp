#include "stages/interior/interior_drag.h"

#include "core/actions.h"
#include "core/effects/select_effect.h"
#include "engine/engine.h"
#include "engine/physics.h"

namespace stages::interior {

using namespace eng;
using namespace core;

// A finger may reach the handler before its start step: the home is taken on whichever comes
// first, before any drag step can move the tool.
void InteriorDrag::Begin() {
    if (!FirstCallback()) return;
    RememberHome();
}

GameObject& InteriorDrag::Target() const {
    return find("P" + gameObject().name());
}

void InteriorDrag::onPointerDown() {
    Begin();
    TakeOffset();
    SetSortingOrder(50);
    SetColor(Target(), {1, 1, 1, 0.5f});
    PlaySound("TouchSound");
    PauseTweens();
}

void InteriorDrag::onPointerDrag() {
    Begin();
    FollowPointer();
    GameObject& target = Target();
    distance = (gameObject().position() - target.position()).length();
    if (distance >= kPlaceDistance) return;
    Celebration();
    CheerSound();
    OnEnableFalse();
    SetColor(target, {1, 1, 1, 1});
    target.child(0).setActive(true);
    Arm(target);
}

void InteriorDrag::onPointerUp() {
    Begin();
    ShowCursor();
    RestoreSortingOrder();
    JumpHome();
    if (gameObject().name() != "SoldGun") {
        SetColor(Target(), {1, 1, 1, 0});
    } else {
        // The gun leaves its ghost half seen; whatever it had switched on goes off.
        find("Indicators").child(1).setActive(false);
        gameObject().child(0).setActive(false);
        StopSound("SoldSound");
    }
    ResumeTweens();
}

void InteriorDrag::RemoveToolParts() {
    if (auto* pulse = gameObject().findComponent<selectEffect>())
        gameObject().removeComponent(*pulse);
    if (auto* box = gameObject().findComponent<BoxCollider>()) gameObject().removeComponent(*box);
}

void InteriorDrag::OnEnableFalse() {
    Begin();
    RestoreSortingOrder();
    RemoveSelf();
    RemoveToolParts();
    gameObject().setActive(false);
}

void InteriorDrag::OnEnableFalse2() {
    Begin();
    RestoreSortingOrder();
    RemoveSelf();
    stopTweens(gameObject());
    RemoveToolParts();
    JumpHome();
}

} // namespace stages::interior
