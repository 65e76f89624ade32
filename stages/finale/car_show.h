#pragma once
// What the show and the ride share: the car dressed as the stages left it, the camera that
// follows it, and the way home or back to the selection.
#include <string>

#include "core/garage.h"
#include "engine/game_object.h"

namespace stages::finale {

// The scene's camera, found by its name.
inline constexpr const char* kCamera = "MainCamera";

// The selected car on, with its sticker, body colour (the car's own sprite off, the overlay
// at full opacity) and tyres. A choice number without a child ends it at that choice.
void AssembleCar();
// The same for any group of cars laid out as "Cars" is (the garage has one a parking spot).
void DressCar(eng::GameObject& cars, const core::garage::FinishedCar& choices);
// The selected car: child `carNmbr` of "Cars".
eng::GameObject& SelectedCar();
// The camera becomes a child of "Cars" where it stands, so the view follows the car.
void FollowCar();

void LoadReplay(); // the vehicle selection

} // namespace stages::finale
