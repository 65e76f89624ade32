/*
 * Runs a settings panel whose rows come from one table. The button methods hand a setting's name
 * to change(), which steps the value, applies it, sees to music or adverts where they are
 * concerned and has show() rewrite the labels. Opening switches off the menu buttons and
 * ExitDialog::exitcheck, and closing switches both on again, so the two calls must stay paired.
 */
#include "shell/grown_ups.h"

#include <stdexcept>

#include "core/actions.h"
#include "core/ads_service.h"
#include "core/settings.h"
#include "core/text_key.h"
#include "engine/engine.h"
#include "shell/exit_dialog.h"
#include "shell/mainmenu.h"
#include "shell/menu_buttons.h"

namespace shell {

using namespace eng;

namespace {
// Row object, setting.
constexpr std::pair<const char*, const char*> kRows[] = {
    {"Sound", "Sound"},         {"Music", "Music"},        {"Ads", "NoAds"},
    {"Personal", "ConsentSet"}, {"Break", "BreakMinutes"}, {"Language", "Language"},
};

// Looks up the path "Sound/Value" for the row "Sound" and returns that object's first child. It
// throws when either is missing, so callers need no null check.
GameObject& valueLabel(const GameObject& corner, const std::string& row) {
    GameObject* v = corner.findChild(row + "/Value");
    if (!v || v->childCount() == 0)
        throw std::runtime_error("GrownUps needs " + row + "/Value with a label");
    return v->child(0);
}
} // namespace

// Language 3 gives "language.3", BreakMinutes 0 gives "corner.off". "NoAds" reads the other way
// round from the other switches because its row shows whether adverts are on: 0 gives "corner.on".
std::string GrownUps::ValueKey(const std::string& setting, int value) {
    if (setting == "Language") return "language." + std::to_string(value);
    if (setting == "BreakMinutes") return value ? "break." + std::to_string(value) : "corner.off";
    const bool on = setting == "NoAds" ? value == 0 : value == 1;
    return on ? "corner.on" : "corner.off";
}

bool GrownUps::open() const {
    return gameObject().activeInHierarchy();
}

void GrownUps::OpenGrownUps() {
    gameObject().setActive(true);
    SetMenuButtons(false);
    ExitDialog::exitcheck = false; // the back key closes the corner instead
    show();
    eng::log("Grown-ups' corner open");
}

void GrownUps::CloseGrownUps() {
    // Without this check, a call on a closed corner would switch on the menu buttons and the exit
    // dialog while another panel holds them off.
    if (!open()) return;
    gameObject().setActive(false);
    SetMenuButtons(true);
    ExitDialog::exitcheck = true;
    eng::log("Grown-ups' corner closed");
}

bool GrownUps::onBackKey() {
    if (!open()) return false;
    CloseGrownUps();
    return true;
}

void GrownUps::ToggleSound() {
    change("Sound");
}
void GrownUps::ToggleMusic() {
    change("Music");
}
void GrownUps::ToggleAds() {
    change("NoAds");
}
void GrownUps::TogglePersonalAds() {
    change("ConsentSet");
}
void GrownUps::NextBreak() {
    change("BreakMinutes");
}
void GrownUps::NextLanguage() {
    change("Language");
}

void GrownUps::GrownUpsPrivacy() {
    // The order matters: closing switches the menu buttons and exitcheck on, then privacyBtn()
    // switches them off for its own panel. The other way round they would stay on beneath it.
    CloseGrownUps();
    mainmenu::inScene().privacyBtn();
}

void GrownUps::change(const std::string& setting) {
    const int value = core::NextSetting(setting);
    eng::log("Grown-ups set " + setting + " " + std::to_string(value));
    core::ApplySettings();
    // Switching music on may find no song running, so it is started here, unless it already plays.
    if (setting == "Music" && value == 1) core::PlayUnlessPlaying("BgSound");
    if (setting == "NoAds" || setting == "ConsentSet")
        core::withAds([](core::AdsService& a) {
            // The service hears of the changed setting before it is asked for a banner.
            a.AdSettingsChanged();
            a.showBanner(); // the menu shows one whenever adverts are on
        });
    show();
}

void GrownUps::show() {
    for (auto [row, setting] : kRows) {
        auto& key = valueLabel(gameObject(), row).component<core::TextKey>();
        key.key = ValueKey(setting, core::Setting(setting));
        key.refresh();
    }
}

void GrownUps::validate() const {
    // Walks the same table as show(), so a row added to kRows without its label or TextKey is
    // reported here.
    for (auto [row, setting] : kRows)
        if (!valueLabel(gameObject(), row).findComponent<core::TextKey>())
            throw std::runtime_error(std::string("GrownUps needs a TextKey on ") + row +
                                     "/Value's label");
}

} // namespace shell
