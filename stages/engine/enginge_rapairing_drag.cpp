/*
 * Handles a dragged engine tool from grab to placement. Grabbing shows the target at half opacity,
 * Work places the tool once it is near enough, and releasing hides the target again. Place then
 * chooses who continues: the wrench turner, the oil pour or the next tool.
 */
#include "stages/engine/enginge_rapairing_drag.h"

#include "core/actions.h"
#include "core/idle_hint.h"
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

void EngingeRapairingDrag::Grabbed() {
    SetColor(Target(), {1, 1, 1, 0.5f});
    if (Is("Gear") || Is("OilBottel"))
        gameObject().child(0).component<SpriteRenderer>().sortingOrder = 51;
}

void EngingeRapairingDrag::Work() {
    GameObject& target = Target();
    distance = (gameObject().position() - target.position()).length();
    // Either test suffices, so a tool that looks centred is placed even if its depth keeps it
    // farther away.
    if (distance < kPlaceDistance || OnGhost(target)) Place(target);
}

void EngingeRapairingDrag::Place(GameObject& target) {
    SetColor(target, {1, 1, 1, 1});
    if (Is("Gear") || Is("OilBottel")) target.child(0).setActive(true);
    OnEnableFalse();
    if (Is("Ranch") || Is("Ranch1")) {
        target.addComponent<DragRotation>();
        target.addComponent<ScaleBtnEffect>();
        Hint(target);
        // Returns without Adding because the turning comes first; DragRotation::Done issues the
        // next tool.
        return;
    }
    auto& controller = find("Controller").component<EngineRepairObj>();
    // The bottle issues no further tool: its pour ends by raising next.
    if (Is("OilBottel"))
        controller.OilBottelClick(target);
    else
        controller.Adding();
}

void EngingeRapairingDrag::Released() {
    SetColor(Target(), {1, 1, 1, 0});
    // Only the gear's child goes back; the bottle's keeps 51.
    if (Is("Gear")) gameObject().child(0).component<SpriteRenderer>().sortingOrder = Sort + 1;
}

void EngingeRapairingDrag::PutAway() {
    RemoveIfThere<BoxCollider>();
    // Hidden before the jump home, so the return is not seen.
    gameObject().setActive(false);
    JumpHome();
}

} // namespace stages::engine
