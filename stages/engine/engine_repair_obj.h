#pragma once
// The engine stage's controller. No car comes in: the first tool is issued at scene start.
// Two routes end the stage: the tool route (parts placed, wrenches turned, oil poured) and the
// button route (board, assembly buttons, battery clip, filling buttons), whose operations only
// the scene calls.
#include <string>

#include "core/stage_controller.h"

namespace stages::engine {

// A task button whose task has started keeps this tint.
inline constexpr eng::Color kDoneTint{1, 0.38f, 1, 1};

class EngineRepairObj : public core::StageController {
  public:
    // Raised by the end of the oil pour or of the wiring; polled and cleared every frame.
    static inline bool next = false;

    eng::Handle<eng::GameObject> Board;      // the board button, armed by CompCar
    eng::Handle<eng::GameObject> EngingeSce; // the engine panel BoardClick brings in
    eng::Handle<eng::GameObject> obj1;       // the placed oil bottle
    eng::Handle<eng::GameObject> obj2;       // the object of the current button-route task

    void start() override;
    void update() override;

    void Adding();
    void CompCar();
    eng::Sequence BoardClick();
    void OnNextBtn();

    // The tool route's pour.
    void OilBottelClick(eng::GameObject& obj);
    eng::Sequence oilWait();

    // The button route.
    eng::Sequence AcClick();
    eng::Sequence BatteryClick();
    eng::Sequence PipeClick();
    void Battery_Clip();
    eng::Sequence batterClip();
    void Clip(eng::GameObject& obj);
    eng::Sequence batt_Clip();
    void FillingBtns();
    eng::Sequence OilBtnClick();
    eng::Sequence WaterBtnClick();
    eng::Sequence WiresBtnClick();
    void OilBComp(eng::GameObject& obj);
    eng::Sequence OilBWait();
    void WaterBComp(eng::GameObject& obj);
    eng::Sequence WaterBWait();
    void WiresBComp(eng::GameObject& obj);
    eng::Sequence WiresrBWait();

  private:
    // A task button tinted and disarmed (none for the clip), its part brought to local y 0,
    // and 1.5 s later the next tool issued.
    eng::Sequence BringIn(std::string button, std::string part);
};

} // namespace stages::engine
