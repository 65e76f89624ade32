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

// The rate popup that Rate brought is put away (Later, the back key, or Rate and its gate).
void ExitDialog::RatePopupClosed() {
    if (!rating_) return;
    rating_ = false;
    SetMenuButtons(true);
}

void ExitDialog::BtnRate() {
    slide(gameObject(), 10);
    Shade(false);
    // The press brought the popup; a quick finger may have put it away before this release.
    if (sdk::rate::RatePopup::showing())
        rating_ = true;
    else
        SetMenuButtons(true);
}

} // namespace shell
