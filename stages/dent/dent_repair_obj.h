#pragma once
// The dent repair stage's controller: the car drives in, the board brings the welder button,
// the welder closes the crack, the hammer is put on its ghost and tapped, and the dent fades.
// The tools arm the next buttons themselves; only PHammerClick raises `next`.
#include "core/stage_controller.h"

namespace stages::dent {

class DentRepairObj : public core::StageController {
  public:
    // Raised by PHammerClick when the hammering is over; polled and cleared every frame.
    static inline bool next = false;
    // Raised by PHammerClick when the hammer starts striking; the dent fades while it is up.
    static inline bool hammerCheck = false;

    int h = 0;     // child of "Dents" that the fade acts on
    float val = 1; // opacity of that dent

    void start() override;
    void update() override;

    void CompCar();
    eng::Sequence BoardClick();
    eng::Sequence WelderClick();
    eng::Sequence HammerClick();
    eng::Sequence PHammerClick();
    void Adding();
    void OnNextBtn();

  private:
    void FadeDent();
};

} // namespace stages::dent
