#pragma once
// The interior stage's controller: the car drives in, the needle is issued at once, and once
// the placed needle is tapped the seat sews itself up; then the next button comes in.
// No loading overlay and no tool board.
#include <optional>

#include "core/stage_controller.h"
#include "engine/math.h"

namespace stages::interior {

// The stitching runs down from 1 at this rate per second: about 14.3 s.
inline constexpr float kStitchRate = 0.07f;

// The stitching tint of car `carNmbr`; none for the cars that keep the scene's colours.
std::optional<eng::Color> SeatTint(int carNmbr, eng::Color brown, eng::Color brown1);

class InteriorRepairObj : public core::StageController {
  public:
    static inline bool next = false;        // the seat is sewn up
    static inline bool needleCheck = false; // the stitching runs

    eng::Handle<eng::GameObject> thread1, thread2; // thread sprites tinted by car
    eng::Handle<eng::GameObject> needleRest;       // where the needle goes once the seat is sewn
    eng::Color brown, brown1;                      // the tints of car 1 and car 2
    float clipVal = 1;                             // stitching still to do, 1 down to 0

    void start() override;
    void update() override;

    void CompCar();
    void Adding();
    eng::Sequence NeedleClick();
    void OnNextBtn();

  private:
    void Stitching();
};

} // namespace stages::interior
