/*
 * Looks both buttons up by name on each call, so both objects must be in the scene.
 */
#include "shell/menu_buttons.h"

#include "core/touch_button.h"
#include "engine/engine.h"

namespace shell {

void SetMenuButtons(bool enabled) {
    eng::find("privacybtn").component<core::TouchButton>().setEnabled(enabled);
    eng::find("Play").component<core::TouchButton>().setEnabled(enabled);
}

} // namespace shell
