#include "stages/finale/ride_final.h"

#include "core/actions.h"
#include "core/ads_service.h"
#include "engine/engine.h"
#include "engine/sprite.h"
#include "engine/tween.h"
#include "sdk/rate/rate_popup.h"
#include "stages/finale/car_show.h"

namespace stages::finale {

using namespace eng;

// The car stays where the scene put it, hidden, until the overlay is gone.
void RideFinal::start() {
    ShowLoadingOverlay();
}

void RideFinal::update() {
    ForceLandscape();
    Loading();
    if (next) {
        RevealNext(next, {.x = 8.5f, .y = -1.05f, .speed = 6, .delay = 0.2});
        find("sounds").setActive(false);
    }
}

// The pattern's overlay, but its end also brings the banner and the car. `isOk` is already
// cleared when a missing choice ends the assembly, so this never runs twice.
void RideFinal::Loading() {
    LoadingOverlayFrame(true, [this] {
        core::withAds([](core::AdsService& ads) { ads.showBanner(); });
        AssembleCar();
        CarIn({.x = -7.44f, .speed = 6});
    });
}

Sequence RideFinal::CompCar() {
    FollowCar();
    co_await wait(0.6);
    moveTo(find("Cars"), {.x = 2.04f, .speed = 2, .ease = Ease::linear, .local = true});
    GameObject& car = SelectedCar();
    moveTo(car, {.y = car.localPosition().y + 1,
                 .speed = 0.7,
                 .ease = Ease::linear,
                 .local = true,
                 .loop = LoopType::PingPong});
    co_await wait(5);
    stopTweens(SelectedCar()); // the car stays at whatever height the bounce had reached
    next = true;
}

void RideFinal::OnHomeBtn() {
    core::LoadHome();
}
void RideFinal::OnReplay() {
    LoadReplay();
}
// The star: the rate popup, whose Rate opens the store only behind the grown-up gate.
void RideFinal::OnRateUs() {
    sdk::rate::RatePopup::forceShow({});
}

} // namespace stages::finale
