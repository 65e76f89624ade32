#pragma once
// The washing stage's controller: the pattern's six slots with the washing values, and the
// four tool buttons. Only "WaterBtn" is armed here; each tool arms the next when its task ends.
#include "core/stage_controller.h"

namespace stages::washing {

class SaloonObj : public core::StageController {
  public:
    // Raised by the cleaner when the car is dry; polled and cleared every frame.
    static inline bool next = false;

    void start() override;
    void update() override;

    void CompCar();
    eng::Sequence BoardClick();
    eng::Sequence WaterBtnClick();
    eng::Sequence SpongeBtnClick();
    eng::Sequence ShoeBtnClick();
    eng::Sequence CleanerBtnClick();
    void Adding();
    void OnNextBtn();
};

} // namespace stages::washing
