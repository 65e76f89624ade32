/*
 * Copies the game's choices to and from a finished car, and stores the newest cars as one number
 * each. Park rebuilds the whole list from what Read accepts, and both lean on Encode for the rule
 * of which cars are valid.
 */
#include "core/garage.h"

#include <algorithm>
#include <string>

#include "core/game_manager.h"
#include "engine/engine.h"

namespace core::garage {

namespace {
const char* const kCount = "GarageCount";
std::string SpotKey(int i) {
    return "Garage" + std::to_string(i);
}
bool Within(int32_t v, int n) {
    return v >= 0 && v < n;
}
} // namespace

FinishedCar FinishedCar::FromGame() {
    const GameManager& gm = GameManager::Instance();
    return {gm.carNmbr, gm.Color, gm.Sticker, gm.Tyre};
}

void FinishedCar::ToGame() const {
    GameManager& gm = GameManager::Instance();
    gm.carNmbr = carNmbr, gm.Color = Color, gm.Sticker = Sticker, gm.Tyre = Tyre;
}

std::optional<int> Encode(const FinishedCar& c) {
    if (!Within(c.carNmbr, kCars) || !Within(c.Color, kColors) || !Within(c.Sticker, kStickers) ||
        !Within(c.Tyre, kTyres))
        return std::nullopt;
    // The first three fields must stay below 10 to keep a decimal digit each: car 2, colour 3,
    // sticker 4, tyre 5 gives 5432.
    return c.carNmbr + 10 * c.Color + 100 * c.Sticker + 1000 * c.Tyre;
}

std::optional<FinishedCar> Decode(int value) {
    if (value < 0) return std::nullopt;
    FinishedCar c{value % 10, value / 10 % 10, value / 100 % 10, value / 1000};
    // Asks whether there is a value, not whether it is nonzero: 0 is a valid car with every choice
    // 0. 6000 is refused, since its tyre would be 6.
    if (!Encode(c)) return std::nullopt;
    return c;
}

std::vector<FinishedCar> Read(const eng::Store& store) {
    std::vector<FinishedCar> cars;
    const int count = std::clamp(store.getInt(kCount), 0, kSpots);
    for (int i = 0; i < count; ++i) {
        const std::string key = SpotKey(i);
        std::optional<FinishedCar> car;
        if (store.hasKey(key)) car = Decode(store.getInt(key));
        if (car)
            cars.push_back(*car);
        else
            eng::log("Garage: " + key + " is no car of ours (" +
                     (store.hasKey(key) ? std::to_string(store.getInt(key)) : "missing") +
                     "), left out");
    }
    return cars;
}

void Park(eng::Store& store, const FinishedCar& car) {
    const std::optional<int> value = Encode(car);
    if (!value) {
        eng::log("Garage: a car the scenes cannot dress is not parked");
        return;
    }
    // Entries Read leaves out are lost for good here, as the later ones move up; spots past the
    // new count are not read.
    std::vector<FinishedCar> cars = Read(store);
    cars.insert(cars.begin(), car);
    if (cars.size() > size_t(kSpots)) cars.resize(kSpots);
    for (size_t i = 0; i < cars.size(); ++i)
        store.setInt(SpotKey(int(i)), *Encode(cars[i]));
    store.setInt(kCount, int(cars.size()));
}

} // namespace core::garage
