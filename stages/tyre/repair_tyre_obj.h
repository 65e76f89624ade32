#pragma once
// The puncture stage's controller: overlay (no advert), car in, then the tool board
// "TyreRepair" scales in and its own controller, TyreRepairObj, issues the tools.
#include "core/stage_controller.h"

namespace stages::tyre {

class RepairTyreObj : public core::StageController {
  public:
    // Raised by the heat gun when the patch is sealed; polled and cleared every frame.
    static inline bool next = false;

    eng::Handle<eng::GameObject> TyreRepair; // the tool board, with a disabled TyreRepairObj

    void start() override;
    void update() override;
    void validate() const override;

    void CompCar();
    eng::Sequence BoardClick();
    void OnNextBtn();

  private:
    void NextFrame();
};

} // namespace stages::tyre
