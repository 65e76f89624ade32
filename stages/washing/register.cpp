/*
 * Ties the washing stage's component types to the names the registry knows them by, together with
 * the fields and messages that are reached by name.
 */
#include "stages/washing/register.h"

#include "stages/washing/brush_detect.h"
#include "stages/washing/brush_mov.h"
#include "stages/washing/saloon_drag.h"
#include "stages/washing/saloon_obj.h"
#include "stages/washing/sponge_detect.h"
#include "stages/washing/spoungemo.h"

namespace stages::washing {

void registerWashingComponents(eng::ComponentRegistry& r) {
    // Each string is independent of the member it points to: renaming a member leaves the string
    // as it was, and whatever refers to the string must keep matching it.
    r.add<SaloonObj>("SaloonObj")
        .field("Drag", &SaloonObj::Drag)
        .field("Obj", &SaloonObj::Obj)
        .field("bar", &SaloonObj::bar)
        .message("CompCar", &SaloonObj::CompCar)
        .message("BoardClick", &SaloonObj::BoardClick)
        .message("WaterBtnClick", &SaloonObj::WaterBtnClick)
        .message("SpongeBtnClick", &SaloonObj::SpongeBtnClick)
        .message("ShoeBtnClick", &SaloonObj::ShoeBtnClick)
        .message("CleanerBtnClick", &SaloonObj::CleanerBtnClick)
        .message("Adding", &SaloonObj::Adding)
        .message("OnNextBtn", &SaloonObj::OnNextBtn);
    // SaloonDrag's opacities are not registered as fields; Begun sets them.
    r.add<SaloonDrag>("SaloonDrag").message("OnEnableFalse", &SaloonDrag::OnEnableFalse);
    r.add<spongeDetect>("spongeDetect");
    r.add<BrushDetect>("BrushDetect");
    r.add<spoungemo>("spoungemo");
    r.add<brushMov>("brushMov");
}

} // namespace stages::washing
