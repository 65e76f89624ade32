#include "shell/exit_dialog.h"

#include "engine/engine.h"
#include "sdk/rate/rate_popup.h"
#include "shell/menu_buttons.h"

namespace shell {

using namespace eng;

bool ExitDialog::exitcheck = true;

namespace {
constexpr int kAccepted = 100;
void slide(GameObject& dialog, float x) {
    moveTo(dialog, {.x = x, .y = 0, .z = 0, .time = 0.3, .ease = Ease::easeOutQuad});
}
} // namespace

void ExitDialog::start() {
    exitcheck = true;
}

void ExitDialog::update() {
    if (rating_ && !sdk::rate::RatePopup::showing()) {
        rating_ = false;
        SetMenuButtons(true);
    }
    if (!engine().input().backPressed() || engine().store().getInt("PolicyOff") != kAccepted ||
        !exitcheck)
        return;
    rating_ = false;
    slide(gameObject(), 0);
    SetMenuButtons(false);
    Shade(true);
}

void ExitDialog::Shade(bool on) {
    if (GameObject* s = shade.get()) s->setActive(on);
}

void ExitDialog::BtnYes() {
    engine().platform().quit();
}

void ExitDialog::BtnNo() {
    slide(gameObject(), 10);
    Shade(false);
    SetMenuButtons(true);
}

void ExitDialog::BtnRate() {
    slide(gameObject(), 10);
    Shade(false);
    rating_ = true;
}

} // namespace shell
