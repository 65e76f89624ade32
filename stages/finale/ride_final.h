#pragma once
// The ride: under the loading overlay nothing of the car shows; when the bar is full the ads
// come, the car is dressed and drives in, the camera takes it up and it rides on, bouncing,
// for 5 s; then the end buttons come. The child steers nothing.
#include "core/stage_controller.h"

namespace stages::finale {

class RideFinal : public core::StageController {
  public:
    static inline bool next = false; // the ride is over: the end buttons come

    void start() override;
    void update() override;

    eng::Sequence CompCar();
    void OnHomeBtn();
    void OnReplay();
    void OnRateUs();

  private:
    void Loading();
};

} // namespace stages::finale
