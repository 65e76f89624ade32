#include "stages/paint/paint_drag.h"

#include "core/actions.h"
#include "core/effects/select_effect.h"
#include "core/game_manager.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/sprite.h"
#include "stages/paint/paint_obj.h"

namespace stages::paint {

using namespace eng;
using namespace core;

bool InSprayBox(Vec3 p) {
    return p.x > kSprayLeft && p.x < kSprayRight && p.y > kSprayBottom && p.y < kSprayTop;
}

bool PaintDrag::IsGun() const {
    return gameObject().name() == "PaintGun";
}

int PaintDrag::ColorVal() const {
    return find("Controller").component<PaintObj>().ColorVal;
}

void PaintDrag::Begun() {
    PaintBool = false;
    colorsVal = 0.47f;
}

void PaintDrag::Grabbed() {
    HintColor({1, 1, 1, 1});
}

float PaintDrag::HeldDepth() const {
    return IsGun() ? kGunDepth : 0;
}

void PaintDrag::Work() {
    if (!IsGun()) return;
    GameObject& gun = gameObject();
    if (!InSprayBox(gun.position())) {
        SprayOff();
        return;
    }
    gun.child(kSharedSpray).setActive(true);
    gun.child(ColorVal()).setActive(true); // no spray for this colour: no sound, no progress
    PlayUnlessPlaying("ShowerSound");
    if (PaintBool && a == 0) Paint();
}

void PaintDrag::Paint() {
    if (colorsVal < 1) {
        colorsVal += 0.12f * float(deltaTime());
        SetGroupOpacity("CarBodyColors", colorsVal);
        if (colorsVal < 1) return; // solid in this step: done now, as it looks
    }
    // The overlay now stands for the body; the car's children keep drawing.
    find("Cars")
        .child(GameManager::Instance().carNmbr)
        .component<SpriteRenderer>()
        .setEnabled(false);
    PaintObj::next = true;
    gameObject().setActive(false);
    HintColor({1, 1, 1, 0});
    StopSound("ShowerSound");
}

// Progress (colorsVal, the latch, PaintBool) carries over to the next drag.
void PaintDrag::Released() {
    if (IsGun()) SprayOff();
    HintColor({1, 1, 1, 0});
}

void PaintDrag::SprayOff() {
    gameObject().child(ColorVal()).setActive(false);
    gameObject().child(kSharedSpray).setActive(false);
    StopSound("ShowerSound");
}

void PaintDrag::PutAway() {
    GameObject& gun = gameObject();
    RemoveIfThere<selectEffect>();
    RemoveIfThere<BoxCollider>();
    SetColor(gun, {1, 1, 1, 0});
    SetColor(gun.child(1), {1, 1, 1, 0});
    Park(kGunParking);
    HintColor({1, 1, 1, 0});
}

} // namespace stages::paint
