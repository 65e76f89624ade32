/*
 * Carries a tool from press to release: the press shows its target at half opacity, each drag step
 * moves the tool and measures the distance, and coming close enough places it. Placing makes the
 * target opaque, retires the tool, and then either gives the target its turning handler or reports
 * to the controller. A release without placing sends the tool home and hides the target again.
 */
#include "stages/engine/enginge_rapairing_drag.h"

#include "core/actions.h"
#include "core/scale_btn_effect.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/sprite.h"
#include "stages/engine/drag_rotation.h"
#include "stages/engine/engine_repair_obj.h"

namespace stages::engine {

using namespace eng;
using namespace core;

bool EngingeRapairingDrag::Is(const char* tool) const {
    return gameObject().name() == tool;
}

GameObject& EngingeRapairingDrag::Target() const {
    return find("P" + gameObject().name());
}

// The engine may deliver the pointer before start(): the home is taken by whichever comes first.
void EngingeRapairingDrag::Begin() {
    if (!FirstCallback()) return;
    // Taken once only: after a drag step the current position is no longer the home.
    RememberHome();
}

void EngingeRapairingDrag::start() {
    Begin();
}

void EngingeRapairingDrag::onPointerDown() {
    Begin();
    TakeOffset();
    SetSortingOrder(50);
    SetColor(Target(), {1, 1, 1, 0.5f});
    // The child sprite goes one above the tool's 50, so the tool does not cover it.
    if (Is("Gear") || Is("OilBottel"))
        gameObject().child(0).component<SpriteRenderer>().sortingOrder = 51;
    PlaySound("TouchSound");
    PauseTweens();
}

void EngingeRapairingDrag::onPointerDrag() {
    Begin();
    FollowPointer();
    GameObject& target = Target();
    distance = (gameObject().position() - target.position()).length();
    if (distance < kPlaceDistance) Place(target);
}

void EngingeRapairingDrag::Place(GameObject& target) {
    SetColor(target, {1, 1, 1, 1});
    if (Is("Gear") || Is("OilBottel")) target.child(0).setActive(true);
    OnEnableFalse();
    // No report to the controller here: the target itself gets the handlers for the next gesture.
    if (Is("Ranch") || Is("Ranch1")) {
        target.addComponent<DragRotation>();
        target.addComponent<ScaleBtnEffect>();
        return;
    }
    auto& controller = find("Controller").component<EngineRepairObj>();
    if (Is("OilBottel"))
        controller.OilBottelClick(target);
    else
        controller.Adding();
}

void EngingeRapairingDrag::onPointerUp() {
    Begin();
    ShowCursor();
    RestoreSortingOrder();
    JumpHome();
    SetColor(Target(), {1, 1, 1, 0});
    // Only the gear's child goes back; the bottle's keeps 51.
    if (Is("Gear")) gameObject().child(0).component<SpriteRenderer>().sortingOrder = Sort + 1;
    ResumeTweens();
}

void EngingeRapairingDrag::OnEnableFalse() {
    RestoreSortingOrder();
    RemoveSelf();
    if (auto* box = gameObject().findComponent<BoxCollider>()) gameObject().removeComponent(*box);
    gameObject().setActive(false);
    // The hidden tool is left at its home, not at the target.
    gameObject().setLocalPosition(Pos);
}

} // namespace stages::engine
