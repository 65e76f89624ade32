#pragma once
// The garage: the last cars the child finished, kept in the persistent store so they are
// there on the next launch too. "GarageCount" says how many; "Garage0" is the newest, each
// one number: car + 10 x colour + 100 x sticker + 1000 x tyre.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/store.h"

namespace core::garage {

// A finished car: the choices the show dresses it with, by GameManager's names.
struct FinishedCar {
    int32_t carNmbr = 0, Color = 0, Sticker = 0, Tyre = 0;
    bool operator==(const FinishedCar&) const = default;

    static FinishedCar FromGame();
    void ToGame() const;
};

inline constexpr int kSpots = 12;
// What the scenes can dress a car with: the children of "Cars", "CarBodyColors", "Stickers"
// and "Tyres" (the stock wheels count: the show can be dressed with them alone).
inline constexpr int kCars = 3, kColors = 5, kStickers = 5, kTyres = 6;

// Nothing for choices the scenes do not have.
std::optional<int> Encode(const FinishedCar& car);
std::optional<FinishedCar> Decode(int value);

// The parked cars, newest first. A value that decodes to nothing is left out, with one log line.
std::vector<FinishedCar> Read(const eng::Store& store);
// The car goes in first; the 13th pushes out the oldest.
void Park(eng::Store& store, const FinishedCar& car);

} // namespace core::garage
