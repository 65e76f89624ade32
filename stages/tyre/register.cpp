/*
 * Binds the puncture stage's classes to their registered names. The stage has two controllers:
 * RepairTyreObj brings in the car and opens the board, then TyreRepairObj hands out the tools.
 */
#include "stages/tyre/register.h"

#include "stages/tyre/heater_col.h"
#include "stages/tyre/p_tyre_rotate.h"
#include "stages/tyre/repair_tyre_obj.h"
#include "stages/tyre/tyre_drag.h"
#include "stages/tyre/tyre_move.h"
#include "stages/tyre/tyre_repair_obj.h"
#include "stages/tyre/tyre_rotate.h"

namespace stages::tyre {

void registerTyreComponents(eng::ComponentRegistry& r) {
    // Obj and bar come from the base class; TyreRepair is its own and validate rejects it when
    // unset.
    r.add<RepairTyreObj>("RepairTyreObj")
        .field("Obj", &RepairTyreObj::Obj)
        .field("bar", &RepairTyreObj::bar)
        .field("TyreRepair", &RepairTyreObj::TyreRepair)
        .message("CompCar", &RepairTyreObj::CompCar)
        .message("BoardClick", &RepairTyreObj::BoardClick)
        .message("OnNextBtn", &RepairTyreObj::OnNextBtn);
    // Adding is also called directly, by BoardClick and by TyreDrag.
    r.add<TyreRepairObj>("TyreRepairObj")
        .field("PPlair", &TyreRepairObj::PPlair)
        .field("Drag", &TyreRepairObj::Drag)
        .message("Adding", &TyreRepairObj::Adding)
        .message("PlaierClick", &TyreRepairObj::PlaierClick)
        .message("OnNextBtn", &TyreRepairObj::OnNextBtn);
    // Adding attaches this to each tool it issues.
    r.add<TyreDrag>("TyreDrag").message("OnEnableFalse", &TyreDrag::OnEnableFalse);
    r.add<heaterCol>("heaterCol");
    r.add<TyreRotate>("TyreRotate");
    r.add<PTyreRotate>("PTyreRotate");
    r.add<tyreMove>("tyreMove");
}

} // namespace stages::tyre
