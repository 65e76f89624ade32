#pragma once
// The paint stage's controller. Two phases: the child picks a colour on the wheel and confirms
// (OnArrowClick), then opens the board for the spray gun (BoardClick); the gun reports the
// finished colour through `next`. No loading overlay and no interstitial here.
#include "core/stage_controller.h"

namespace stages::paint {

class PaintObj : public core::StageController {
  public:
    // Raised by the gun when the new colour is solid; polled and cleared every frame.
    static inline bool next = false;

    eng::Handle<eng::GameObject> Board;       // the board button (TouchButton and collider)
    eng::Handle<eng::GameObject> Wheel_Scene; // the colour-wheel layer
    eng::Handle<eng::GameObject> canvas;      // hidden together with the wheel
    int ColorVal = 0;                         // segment under the wheel's pointer

    void start() override;
    void update() override;

    eng::Sequence OnArrowClick();
    void CompCar();
    eng::Sequence BoardClick();
    void Adding();
    void OnNextBtn();
};

} // namespace stages::paint
