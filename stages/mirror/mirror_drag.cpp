/*
 * Carries the new mirror to its ghost, which is half seen from the grab, hidden by Released and
 * opaque once the mirror is placed and itself switched off.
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

void MirrorDrag::Grabbed() {
    SetColor(Target(), {1, 1, 1, 0.5f});
}

void MirrorDrag::Work() {
    GameObject& target = Target();
    distance = (gameObject().position() - target.position()).length();
    if (distance >= kMirrorPlaceDistance && !OnGhost(target)) return;
    SetColor(target, {1, 1, 1, 1});
    // Static, so it reaches the controller without a lookup; MirrorObj still holds the next button
    // back until benchDone.
    MirrorObj::next = true;
    OnEnableFalse();
}

void MirrorDrag::Released() {
    SetColor(Target(), {1, 1, 1, 0});
}

void MirrorDrag::PutAway() {
    RemoveIfThere<ScaleBtnEffect>();
    RemoveIfThere<BoxCollider>();
    gameObject().setActive(false);
}

} // namespace stages::mirror
