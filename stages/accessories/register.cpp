/*
 * Makes the five accessory stages known to the component registry. Each class is added under its
 * own name and passed through family, which attaches the fields and messages they share. The calls
 * chained after it bind the click and reset handlers of that one class.
 */
#include "stages/accessories/register.h"

#include "stages/accessories/members.h"

namespace stages::accessories {

namespace {
// What every member has: the overlay, the board, the pattern's messages.
template <class T> eng::TypeBuilder<T> family(eng::TypeBuilder<T> t) {
    // Hands the builder back so that the caller can go on chaining. Every name is looked up in the
    // concrete class, so a type passed here needs all eight members, inherited or its own.
    return t.field("Obj", &T::Obj)
        .field("bar", &T::bar)
        .field("Board", &T::Board)
        .field("Drag", &T::Drag)
        .message("CompCar", &T::CompCar)
        .message("BoardClick", &T::BoardClick)
        .message("OnNextBtn", &T::OnNextBtn)
        .message("Adding", &T::Adding);
}
} // namespace

void registerAccessoryComponents(eng::ComponentRegistry& r) {
    family(r.add<StickersObj>("StickersObj"))
        .message("StickersClick", &StickersObj::StickersClick)
        .message("TopLight_Reset", &StickersObj::TopLight_Reset);
    family(r.add<TyresObj>("TyresObj"))
        .message("StickersClick", &TyresObj::StickersClick)
        .message("Tyres_Reset", &TyresObj::Tyres_Reset);
    family(r.add<TopLightObj>("TopLightObj"))
        .message("TopLightClick", &TopLightObj::TopLightClick)
        .message("TopLight_Reset", &TopLightObj::TopLight_Reset);
    // Message names repeat between types: StickersClick is bound for stickers, tyres and bumpers,
    // each time to that class's own method.
    family(r.add<BumperObj>("BumperObj"))
        .message("StickersClick", &BumperObj::StickersClick)
        .message("Tyres_Reset", &BumperObj::Tyres_Reset);
    family(r.add<FrontsLightObj>("FrontsLightObj"))
        .message("FrontLightClick", &FrontsLightObj::FrontLightClick)
        .message("BackLightClick", &FrontsLightObj::BackLightClick)
        .message("FrontLight_Reset", &FrontsLightObj::FrontLight_Reset)
        .message("BackLight_Reset", &FrontsLightObj::BackLight_Reset);
}

} // namespace stages::accessories
