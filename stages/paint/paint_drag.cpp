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

// Taken once, on whichever comes first: a finger already on the gun reaches drag or release
// before start, and the home must not be a dragged position.
void PaintDrag::Begin() {
    if (!FirstCallback()) return;
    RememberHome();
    PaintBool = false;
    colorsVal = 0.47f;
}

void PaintDrag::start() {
    Begin();
}

void PaintDrag::onPointerDown() {
    Begin();
    TakeOffset();
    Grab();
}

// Pointer down without the offset. A finger that was already on the gun when the handler came
// is grabbed on its first drag step with offset zero, so the gun comes to the finger; its
// arrival tween is paused as for any grab, or it would pull the gun away every frame.
void PaintDrag::Grab() {
    Hold();
    SetSortingOrder(50);
    HintColor({1, 1, 1, 1});
    PlaySound("TouchSound");
    PauseTweens();
}

void PaintDrag::onPointerDrag() {
    Begin();
    if (LateHold()) Grab();
    Vec3 p = PointerWorld() + offset;
    gameObject().setPosition({p.x, p.y, IsGun() ? kGunDepth : 0});
    MovementLatch();
    if (!IsGun()) return;
    GameObject& gun = gameObject();
    if (!InSprayBox(gun.position())) {
        gun.child(ColorVal()).setActive(false);
        gun.child(kSharedSpray).setActive(false);
        StopSound("ShowerSound");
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
        return;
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
void PaintDrag::onPointerUp() {
    Begin();
    LetGo();
    ShowCursor();
    RestoreSortingOrder();
    JumpHome();
    if (IsGun()) {
        gameObject().child(ColorVal()).setActive(false);
        gameObject().child(kSharedSpray).setActive(false);
        StopSound("ShowerSound");
    }
    HintColor({1, 1, 1, 0});
    ResumeTweens();
}

void PaintDrag::OnEnableFalse() {
    RestoreSortingOrder();
    GameObject& gun = gameObject();
    if (auto* pulse = gun.findComponent<selectEffect>()) gun.removeComponent(*pulse);
    if (auto* box = gun.findComponent<BoxCollider>()) gun.removeComponent(*box);
    RemoveSelf();
    SetColor(gun, {1, 1, 1, 0});
    SetColor(gun.child(1), {1, 1, 1, 0});
    Park(kGunParking);
    HintColor({1, 1, 1, 0});
}

} // namespace stages::paint
