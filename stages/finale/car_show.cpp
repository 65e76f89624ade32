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
    DressCar(find("Cars"), core::garage::FinishedCar::FromGame());
}

// A child of the car by name: each car carries its own stickers, colours and tyres.
static GameObject& Part(GameObject& car, const std::string& name) {
    if (GameObject* part = car.findChild(name)) return *part;
    throw LookupError(car.path() + " has no child " + name);
}

void DressCar(GameObject& cars, const core::garage::FinishedCar& c) {
    GameObject& car = cars.child(c.carNmbr);
    car.setActive(true);
    Part(car, "Stickers").child(c.Sticker).setActive(true);
    GameObject& colour = Part(car, "CarBodyColors").child(c.Color);
    colour.setActive(true);
    core::SetColor(colour, {1, 1, 1, 1});
    car.component<SpriteRenderer>().setEnabled(false);
    Part(car, "Tyres").child(c.Tyre).setActive(true);
}

void FollowCar() {
    find(kCamera).setParent(&find("Cars"));
}

// The banner stays behind: the menu shows it again by its own rules.
void LoadReplay() {
    current().loadScene(core::scenes::kSelection);
}

} // namespace stages::finale
