/*
 * Registers the dent stage's controller, its tool drag handler and the welder's contact handler by
 * name, with the fields and messages that can be reached by text.
 */
#include "stages/dent/register.h"

#include "stages/dent/dent_repair_drag.h"
#include "stages/dent/dent_repair_obj.h"
#include "stages/dent/welder_col.h"

namespace stages::dent {

void registerDentComponents(eng::ComponentRegistry& r) {
    r.add<DentRepairObj>("DentRepairObj")
        .field("Drag", &DentRepairObj::Drag)
        .message("CompCar", &DentRepairObj::CompCar)
        .message("BoardClick", &DentRepairObj::BoardClick)
        .message("WelderClick", &DentRepairObj::WelderClick)
        .message("HammerClick", &DentRepairObj::HammerClick)
        .message("PHammerClick", &DentRepairObj::PHammerClick)
        .message("Adding", &DentRepairObj::Adding)
        .message("OnNextBtn", &DentRepairObj::OnNextBtn);
    r.add<DentRepairDrag>("DentRepairDrag")
        .message("OnEnableFalse", &DentRepairDrag::OnEnableFalse);
    // No messages are needed: its work enters through the overridden start and trigger callbacks.
    r.add<welderCol>("welderCol");
}

} // namespace stages::dent
