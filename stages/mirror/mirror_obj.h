#pragma once
// The mirror stage's controller (a stage outside the chain): the broken mirror is knocked off
// with one tap, the selected car's new mirror slides in and is dragged into place. Beside it
// a workbench: rubbish into the basket, screwdriver, soldering gun, transistor, needle.
#include "core/stage_controller.h"

namespace stages::mirror {

class MirrorObj : public core::StageController {
  public:
    static inline bool next = false;        // the new mirror is on
    static inline bool needleCheck = false; // the workbench needle sews

    int count = 0;                           // pieces of rubbish sent to the basket
    bool interior = true;                    // BurstTrans has not run yet
    bool benchDone = false;                  // the cover is sewn: the next button may come
    bool mirrorOn = false;                   // `next` was seen: the hint moves to the bench
    eng::Handle<eng::GameObject> obj1;       // the piece of rubbish sent last
    eng::Handle<eng::GameObject> TapeRepair; // the workbench panel

    void start() override;
    void update() override;

    void CompCar();
    eng::Sequence mirrBreakClick();
    void Adding();
    void OnNextBtn();

    // The workbench, driven by its scene's buttons and tween completions.
    void BasketInn(eng::GameObject& piece);
    void OnBasketComp();
    void ScreDivComp();
    eng::Sequence ScreDivClick();
    void BurstTrans(eng::GameObject& button);
    eng::Sequence NeedleClick();
};

} // namespace stages::mirror
