#include "stages/garage/garage_obj.h"

#include <string>

#include "core/ads_service.h"
#include "core/scene_chain.h"
#include "core/touch_button.h"
#include "engine/engine.h"
#include "engine/tween.h"
#include "stages/finale/car_show.h"

namespace stages::garage {

using namespace eng;
using core::garage::kSpots;

void GarageObj::start() {
    engine().platform().setOrientation(Orientation::LandscapeLeft);
    // The menu's banner would cover the garage's sign; the menu shows it again on return.
    core::withAds([](core::AdsService& a) { a.HideBanner(); });
    cars_ = core::garage::Read(engine().store());
    find("GarageHint").setActive(cars_.empty());
    for (int i = 0; i < kSpots; ++i)
        ShowSpot(i);
}

void GarageObj::update() {
    engine().platform().setOrientation(Orientation::LandscapeLeft);
}

// Each spot's child 0 is its own "Cars"; an empty one keeps every car off and its button off.
void GarageObj::ShowSpot(int spot) {
    GameObject& slot = find("Slot" + std::to_string(spot));
    const bool parked = spot < int(cars_.size());
    slot.component<core::TouchButton>().setEnabled(parked);
    if (!parked) return;
    GameObject& cars = slot.child(0);
    finale::DressCar(cars, cars_[size_t(spot)]);
    const Vec3 rest = cars.localPosition();
    cars.setLocalPosition({rest.x, rest.y + bounceHeight, rest.z});
    moveTo(cars, {.y = rest.y,
                  .time = bounceTime,
                  .delay = bounceStagger * spot,
                  .ease = Ease::easeOutBounce,
                  .local = true});
}

bool GarageObj::onSceneBackKey() {
    engine().loadScene(core::scenes::kHomeIndex);
    return true;
}

void GarageObj::DriveCar(int spot) {
    cars_.at(size_t(spot)).ToGame();
    engine().loadScene(core::scenes::kRideFinal);
}

} // namespace stages::garage
