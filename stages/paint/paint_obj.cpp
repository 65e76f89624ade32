#include "stages/paint/paint_obj.h"

#include "core/actions.h"
#include "core/game_manager.h"
#include "core/idle_hint.h"
#include "core/scene_chain.h"
#include "core/touch_button.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "sdk/rate/rate_popup.h"
#include "stages/paint/paint_drag.h"

namespace stages::paint {

using namespace eng;
using namespace core;

void PaintObj::start() {
    // The car is switched on but stays parked off screen until the colour is confirmed.
    find("Cars").child(GameManager::Instance().carNmbr).setActive(true);
    ColorVal = 0;
    moveTo(find("WheelText"),
           {.y = 4.15f, .speed = 6, .delay = 2, .ease = Ease::linear, .local = true});
    sdk::rate::RatePopup::showIfDue({});
    if (GameObject* ok = engine().find("OkBtn")) Hint("OkBtn", ok);
}

void PaintObj::update() {
    ForceLandscape();
    if (!next) return;
    next = false;
    CheerSound();
    Hint(find("NextBtn"));
    moveTo(
        find("NextBtn"),
        {.x = kNextX, .y = kNextY, .speed = 6, .delay = 1.5, .ease = Ease::spring, .local = true});
    Celebration();
}

// The confirm button does not lock itself: a second press runs every step again.
Sequence PaintObj::OnArrowClick() {
    co_await wait(0.0001);
    scaleTo(*Wheel_Scene, {.x = 0, .y = 0, .time = 0.5, .ease = Ease::easeOutSine});
    co_await wait(0.5);
    Wheel_Scene->setActive(false);
    canvas->setActive(false);
    // A colour without an overlay ends here: nothing stored, the car stays away.
    find("CarBodyColors").child(ColorVal).setActive(true);
    GameManager::Instance().Color = ColorVal;
    CarIn(); // the pattern's car entry; the car waited, switched on, off screen
    PlaySound("CarSound");
}

// The board waits for the child's press instead of sliding in by itself.
void PaintObj::CompCar() {
    CarArrived();
    find("Indicators").child(0).setActive(true);
    Board->component<TouchButton>().setEnabled(true);
    Hint(*Board);
}

Sequence PaintObj::BoardClick() {
    co_await wait(0.001);
    find("Indicators").child(0).setActive(false);
    Board->component<TouchButton>().setEnabled(false);
    Board->component<BoxCollider>().setEnabled(false);
    GameObject& gun = find("PaintGun");
    moveTo(gun, {.x = 3.9756f, .speed = 3, .ease = Ease::spring, .local = true});
    co_await wait(1);
    gun.addComponent<PaintDrag>();
    gun.addComponent<ScaleBtnEffect>();
    Hint(gun);
}

// Nothing in the stage calls it; it reveals the next entry of Drag with a pulse, no handler.
void PaintObj::Adding() {
    Celebration();
    ++c;
    GameObject& entry = DragEntry(c);
    entry.setActive(true);
    if (c == 1) find("Drops").setActive(false);
    if (c != 0) CheerSound();
    entry.addComponent<ScaleBtnEffect>();
}

void PaintObj::OnNextBtn() {
    sdk::rate::RatePopup::addCustomEvent();
    LoadNext(scenes::kStickers);
}

} // namespace stages::paint
