/*
 * Registers the interior stage's controller and its tool handler by name, the scene-set values as
 * fields and the steps of the stage as messages.
 */
#include "stages/interior/register.h"

#include "stages/interior/interior_drag.h"
#include "stages/interior/interior_repair_obj.h"

namespace stages::interior {

void registerInteriorComponents(eng::ComponentRegistry& r) {
    // Drag is inherited from StageController. The static flags and clipVal are left out, as start
    // sets needleCheck and clipVal itself.
    r.add<InteriorRepairObj>("InteriorRepairObj")
        .field("Drag", &InteriorRepairObj::Drag)
        .field("thread1", &InteriorRepairObj::thread1)
        .field("thread2", &InteriorRepairObj::thread2)
        .field("needleRest", &InteriorRepairObj::needleRest)
        .field("brown", &InteriorRepairObj::brown)
        .field("brown1", &InteriorRepairObj::brown1)
        .message("CompCar", &InteriorRepairObj::CompCar)
        .message("Adding", &InteriorRepairObj::Adding)
        .message("NeedleClick", &InteriorRepairObj::NeedleClick)
        .message("OnNextBtn", &InteriorRepairObj::OnNextBtn);
    // OnEnableFalse is inherited from ToolDrag, while OnEnableFalse2 is declared here.
    r.add<InteriorDrag>("InteriorDrag")
        .message("OnEnableFalse", &InteriorDrag::OnEnableFalse)
        .message("OnEnableFalse2", &InteriorDrag::OnEnableFalse2);
}

} // namespace stages::interior
