/*
 * Lets the mirror follow the pointer until it is near enough to its ghost, then raises
 * MirrorObj::next and takes the handler off. The ghost's opacity tells the state: 0.5 while held,
 * 0 after a release elsewhere, 1 once placed.
 */
#include "stages/mirror/mirror_drag.h"

#include "core/actions.h"
#include "core/effects/select_effect.h"
#include "core/scale_btn_effect.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/sprite.h"
#include "stages/mirror/mirror_obj.h"

namespace stages::mirror {

using namespace eng;
using namespace core;

// Only the home is remembered; `Sort` stays 0. Taken before any drag step can move the mirror.
void MirrorDrag::Begin() {
    if (!FirstCallback()) return;
    Pos = gameObject().localPosition();
}

GameObject& MirrorDrag::Target() const {
    return find("P" + gameObject().name());
}

void MirrorDrag::onPointerDown() {
    Begin();
    TakeOffset();
    SetColor(Target(), {1, 1, 1, 0.5f});
    PlaySound("TouchSound");
    PauseTweens();
}

void MirrorDrag::onPointerDrag() {
    Begin();
    FollowPointer();
    GameObject& target = Target();
    distance = (gameObject().position() - target.position()).length();
    if (distance >= kMirrorPlaceDistance) return;
    SetColor(target, {1, 1, 1, 1});
    // A static flag, so no controller lookup is needed; MirrorObj::update() hands it to
    // RevealNext.
    MirrorObj::next = true;
    OnEnableFalse();
}

void MirrorDrag::onPointerUp() {
    Begin();
    ShowCursor();
    JumpHome();
    SetColor(Target(), {1, 1, 1, 0});
    ResumeTweens();
}

void MirrorDrag::OnEnableFalse() {
    RemoveSelf();
    if (auto* pulse = gameObject().findComponent<ScaleBtnEffect>())
        gameObject().removeComponent(*pulse);
    if (auto* box = gameObject().findComponent<BoxCollider>()) gameObject().removeComponent(*box);
    gameObject().setActive(false);
}

void MirrorDrag::OnEnableFalse2() {
    // JumpHome below needs a home even when neither start() nor the pointer has come first.
    Begin();
    SetSortingOrder(Sort);
    RemoveSelf();
    // Stopped before the jump home, since a tween still running could move the mirror off again.
    stopTweens(gameObject());
    if (auto* pulse = gameObject().findComponent<selectEffect>())
        gameObject().removeComponent(*pulse);
    if (auto* box = gameObject().findComponent<BoxCollider>()) gameObject().removeComponent(*box);
    JumpHome();
}

} // namespace stages::mirror
