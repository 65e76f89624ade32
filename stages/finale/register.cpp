/*
 * Binds both finale controllers to the names by which their fields are set and their functions
 * called.
 */
#include "stages/finale/register.h"

#include "stages/finale/final_obj.h"
#include "stages/finale/ride_final.h"

namespace stages::finale {

void registerFinaleComponents(eng::ComponentRegistry& r) {
    // The string clearF must match the onComplete name in FinalObj::update(), or the second fade
    // would not start.
    r.add<FinalObj>("FinalObj")
        .message("CompCar", &FinalObj::CompCar)
        .message("clearF", &FinalObj::clearF)
        .message("FinalStep", &FinalObj::FinalStep)
        .message("OnnextBtn", &FinalObj::OnnextBtn)
        .message("OnHomeBtn", &FinalObj::OnHomeBtn)
        .message("OnReplay", &FinalObj::OnReplay)
        .message("OnRateUs", &FinalObj::OnRateUs);
    // Obj and bar are inherited members; RideFinal declares neither itself.
    r.add<RideFinal>("RideFinal")
        .field("Obj", &RideFinal::Obj)
        .field("bar", &RideFinal::bar)
        .message("CompCar", &RideFinal::CompCar)
        .message("OnHomeBtn", &RideFinal::OnHomeBtn)
        .message("OnReplay", &RideFinal::OnReplay)
        .message("OnRateUs", &RideFinal::OnRateUs);
}

} // namespace stages::finale
