/*
 * Runs the menu scene: music, the logo and Play tweens, the buttons that load other scenes, and
 * the privacy panel. It also holds a banner back during the splash: ShowBannerOnceIn() notes the
 * request in bannerDue_ and MenuIn() serves it. The privacy panel switches off the menu buttons
 * and ExitDialog::exitcheck, and okBtn() switches both on again.
 */
#include "shell/mainmenu.h"

#include "core/actions.h"
#include "core/ads_service.h"
#include "core/scene_chain.h"
#include "engine/engine.h"
#include "shell/exit_dialog.h"
#include "shell/menu_buttons.h"

namespace shell {

using namespace eng;

// Returns the first live menu on an active object. With none it throws instead of returning null,
// so callers can use the result directly.
mainmenu& mainmenu::inScene() {
    mainmenu* found = nullptr;
    current().forEachObject([&](GameObject& o) {
        if (found || !o.activeInHierarchy()) return;
        if (auto* m = o.findComponent<mainmenu>(); m && m->isLive()) found = m;
    });
    if (!found) throw LookupError("no active mainmenu in the scene");
    return *found;
}

void mainmenu::start() {
    engine().platform().setOrientation(Orientation::LandscapeLeft);
    engine().input().multiTouchEnabled = false;
    core::PlayUnlessPlaying("BgSound"); // the music carries on when the menu comes back
    engine().platform().setFullScreen(false);
    StartMenuObjects();
}

void mainmenu::update() {
    // Set again on each update, so a change made elsewhere does not last.
    engine().platform().setOrientation(Orientation::LandscapeLeft);
}

// Called by start() and again by Logo::StartMenu() after the menu root has slid in.
void mainmenu::StartMenuObjects() {
    GameObject& logo = find("Logo");
    rotateTo(logo, {.z = -2, .speed = 2, .ease = Ease::linear, .loop = LoopType::PingPong});
    moveTo(logo,
           {.x = -1.5721f, .y = 0.89f, .time = 2, .delay = 1, .ease = Ease::spring, .local = true});
    GameObject& play = find("Play");
    moveTo(play, {.x = -0.468016f,
                  .y = -1.901736f,
                  .speed = 2.5,
                  .delay = 2.2,
                  .ease = Ease::spring,
                  .local = true});
    scaleTo(play, {.x = 1.05f,
                   .y = 1.05f,
                   .time = 0.5,
                   .ease = Ease::easeOutElastic,
                   .loop = LoopType::PingPong});
}

void mainmenu::CallBannre_Custum() {
    // The method is given by name, so this string must follow a rename of Show_CustomBanner.
    invoke("Show_CustomBanner", 3);
}

void mainmenu::Show_CustomBanner() {
    core::withAds([](core::AdsService& a) { a.showBanner(); });
}

void mainmenu::ShowBannerOnceIn() {
    // Before MenuIn() the request only waits, and several requests still lead to one banner.
    // Afterwards in_ is true, so the flag stays false and the banner is asked for at once.
    bannerDue_ = !in_;
    if (in_) Show_CustomBanner();
}

void mainmenu::MenuIn() {
    in_ = true;
    if (bannerDue_) Show_CustomBanner();
    // Cleared so that a second MenuIn() does not serve the same request again.
    bannerDue_ = false;
}

void mainmenu::OnPlay() {
    core::PlaySound("Sound");
    engine().loadScene(core::scenes::kSelection);
}

void mainmenu::OnGarage() {
    core::PlaySound("Sound");
    engine().loadScene(core::scenes::kGarage);
}

void mainmenu::privacyBtn() {
    privacyBtnCheck->setActive(true);
    SetMenuButtons(false);
    ExitDialog::exitcheck = false; // the back key waits while the panel is open
}

void mainmenu::okBtn() {
    privacyBtnCheck->setActive(false);
    SetMenuButtons(true);
    ExitDialog::exitcheck = true;
}

} // namespace shell
