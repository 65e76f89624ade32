/*
 * Ties the engine stage's component types to string names, so that fields can be filled and
 * functions called by name. The strings are separate from the C++ identifiers: renaming a member
 * leaves its string as it was, and whoever uses the name sees no change.
 */
#include "stages/engine/register.h"

#include "stages/engine/drag_rotation.h"
#include "stages/engine/engine_repair_obj.h"
#include "stages/engine/enginge_rapairing_drag.h"

namespace stages::engine {

void registerEngineComponents(eng::ComponentRegistry& r) {
    using E = EngineRepairObj;
    // oilWait, batterClip and the three fill waits have no entry, so no message reaches them by
    // name.
    r.add<E>("EngineRepairObj")
        .field("Drag", &E::Drag)
        .field("Board", &E::Board)
        .field("EngingeSce", &E::EngingeSce)
        .message("Adding", &E::Adding)
        .message("CompCar", &E::CompCar)
        .message("BoardClick", &E::BoardClick)
        .message("OnNextBtn", &E::OnNextBtn)
        .message("OilBottelClick", &E::OilBottelClick)
        .message("AcClick", &E::AcClick)
        .message("BatteryClick", &E::BatteryClick)
        .message("PipeClick", &E::PipeClick)
        .message("Battery_Clip", &E::Battery_Clip)
        .message("Clip", &E::Clip)
        .message("batt_Clip", &E::batt_Clip)
        .message("FillingBtns", &E::FillingBtns)
        .message("OilBtnClick", &E::OilBtnClick)
        .message("WaterBtnClick", &E::WaterBtnClick)
        .message("WiresBtnClick", &E::WiresBtnClick)
        .message("OilBComp", &E::OilBComp)
        .message("WaterBComp", &E::WaterBComp)
        .message("WiresBComp", &E::WiresBComp);
    r.add<EngingeRapairingDrag>("EngingeRapairingDrag")
        .message("OnEnableFalse", &EngingeRapairingDrag::OnEnableFalse);
    // Needs no fields or messages: EngingeRapairingDrag adds it to a target in code.
    r.add<DragRotation>("DragRotation");
}

} // namespace stages::engine
