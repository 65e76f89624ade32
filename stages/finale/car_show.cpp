#include "stages/finale/car_show.h"

#include "core/actions.h"
#include "core/ads_service.h"
#include "core/game_manager.h"
#include "core/scene_chain.h"
#include "engine/engine.h"
#include "engine/sprite.h"

namespace stages::finale {

using namespace eng;
using core::GameManager;

GameObject& SelectedCar() {
    return find("Cars").child(GameManager::Instance().carNmbr);
}

void AssembleCar() {
    GameManager& gm = GameManager::Instance();
    GameObject& car = SelectedCar();
    car.setActive(true);
    find("Stickers").child(gm.Sticker).setActive(true);
    GameObject& colour = find("CarBodyColors").child(gm.Color);
    colour.setActive(true);
    core::SetColor(colour, {1, 1, 1, 1});
    car.component<SpriteRenderer>().setEnabled(false);
    find("Tyres").child(gm.Tyre).setActive(true);
}

void FollowCar() {
    find(kCamera).setParent(&find("Cars"));
}

// The banner stays behind: the menu shows it again by its own rules.
void LoadHome() {
    core::withAds([](core::AdsService& ads) { ads.HideBanner(); });
    current().loadScene(core::scenes::kHomeIndex);
}

void LoadReplay() {
    current().loadScene(core::scenes::kSelection);
}

} // namespace stages::finale
