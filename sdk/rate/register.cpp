/*
 * Gives the engine's registry the popup's panel and button under their fixed component names.
 */
#include "sdk/rate/register.h"

#include "sdk/rate/popup_panel.h"

namespace sdk::rate {

void registerRateComponents(eng::ComponentRegistry& r) {
    r.add<PopupPanel>("RatePopupPanel");
    r.add<PopupButton>("RatePopupButton");
}

} // namespace sdk::rate
