/*
 * Binds the paint stage's classes to their registered names; the controller exposes handles and
 * messages, the other types little more than their name.
 */
#include "stages/paint/register.h"

#include "stages/paint/arrow_trig.h"
#include "stages/paint/paint_drag.h"
#include "stages/paint/paint_obj.h"
#include "stages/paint/paint_trig.h"
#include "stages/paint/tuch_check.h"

namespace stages::paint {

void registerPaintComponents(eng::ComponentRegistry& r) {
    // ColorVal is not a field: start sets it to 0 and ArrowTrig overwrites it.
    r.add<PaintObj>("PaintObj")
        .field("Drag", &PaintObj::Drag)
        .field("Board", &PaintObj::Board)
        .field("Wheel_Scene", &PaintObj::Wheel_Scene)
        .field("canvas", &PaintObj::canvas)
        .message("OnArrowClick", &PaintObj::OnArrowClick)
        .message("CompCar", &PaintObj::CompCar)
        .message("BoardClick", &PaintObj::BoardClick)
        .message("Adding", &PaintObj::Adding)
        .message("OnNextBtn", &PaintObj::OnNextBtn);
    // BoardClick adds this type to the gun while the stage runs.
    r.add<PaintDrag>("PaintDrag").message("OnEnableFalse", &PaintDrag::OnEnableFalse);
    r.add<TuchCheck>("TuchCheck");
    r.add<ArrowTrig>("ArrowTrig");
    r.add<paintTrig>("paintTrig");
}

} // namespace stages::paint
