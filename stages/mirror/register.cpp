/*
 * Binds the mirror stage's two component classes, their fields and their messages to the strings
 * they are registered under. The strings are independent of the C++ names, so renaming a method
 * leaves its message name as it was.
 */
#include "stages/mirror/register.h"

#include "stages/mirror/mirror_drag.h"
#include "stages/mirror/mirror_obj.h"

namespace stages::mirror {

void registerMirrorComponents(eng::ComponentRegistry& r) {
    // Drag is inherited from StageController. Of the messages, BasketInn and BurstTrans take an
    // object as argument.
    r.add<MirrorObj>("MirrorObj")
        .field("Drag", &MirrorObj::Drag)
        .field("TapeRepair", &MirrorObj::TapeRepair)
        .message("CompCar", &MirrorObj::CompCar)
        .message("mirrBreakClick", &MirrorObj::mirrBreakClick)
        .message("Adding", &MirrorObj::Adding)
        .message("OnNextBtn", &MirrorObj::OnNextBtn)
        .message("BasketInn", &MirrorObj::BasketInn)
        .message("OnBasketComp", &MirrorObj::OnBasketComp)
        .message("ScreDivComp", &MirrorObj::ScreDivComp)
        .message("ScreDivClick", &MirrorObj::ScreDivClick)
        .message("BurstTrans", &MirrorObj::BurstTrans)
        .message("NeedleClick", &MirrorObj::NeedleClick);
    r.add<MirrorDrag>("MirrorDrag")
        .message("OnEnableFalse", &MirrorDrag::OnEnableFalse)
        .message("OnEnableFalse2", &MirrorDrag::OnEnableFalse2);
}

} // namespace stages::mirror
