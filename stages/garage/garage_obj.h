#pragma once
// The garage, reached from the menu: twelve parking spots "Slot0" ... "Slot11", newest car
// first, each parked car dressed as the show dressed it. A tap on one drives it in the ride
// again; home and the back key lead to the menu. An empty garage shows one hint instead.
#include <vector>

#include "core/garage.h"
#include "engine/component.h"

namespace stages::garage {

class GarageObj : public eng::Component {
  public:
    float bounceHeight = 0.45f;  // the parked cars drop into their spots from this high
    double bounceTime = 0.9;     // seconds
    double bounceStagger = 0.07; // between one spot and the next, newest first

    void start() override;
    void update() override;
    // Nothing of the child's work is lost here, so the back key goes home at once.
    bool onSceneBackKey() override;

    void DriveCar(int spot); // a spot's TouchUp, with its number

  private:
    void ShowSpot(int spot);
    std::vector<core::garage::FinishedCar> cars_;
};

} // namespace stages::garage
