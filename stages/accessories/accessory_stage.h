#pragma once
// The accessory stages, told once: the car drives in dressed as the earlier stages left it, a
// bar of choice buttons slides in (at once, or when the child presses the board), and every
// choice puts an accessory on the car, stores its number and brings the next button. The five
// members differ only by their values (members.cpp).
#include <cstdint>
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "core/stage_controller.h"

namespace stages::accessories {

using ChoiceField = int32_t core::GameManager::*;

// An earlier choice shown at scene start: child `field` of `parent`. A null parent is the body
// colour: child `Color` of "CarBodyColors" at full opacity.
struct Shown {
    const char* parent = nullptr;
    ChoiceField field = nullptr;
};
inline constexpr Shown kColour{};

struct BarMove {
    const char* bar = nullptr;
    float y = 0;
    double speed = 0;
};

// What one choice message does after its celebration and cheer: hide the accessories of
// `parent` (all but the last when `keepLast`), show child i - 1, store i - 1 in `field` (none
// when null), move bars, enable another bar's buttons, raise `next`.
struct ChoiceStep {
    const char* parent = nullptr;
    bool keepLast = false;
    ChoiceField field = nullptr;
    std::vector<BarMove> bars = {};
    const char* enables = nullptr;
    bool raisesNext = true;
};

struct AccessoryMember {
    const char* nextScene = nullptr;
    bool overlay = false;                 // the loading overlay, ending with an interstitial
    std::vector<Shown> shown = {};        // earlier choices, in order, at scene start
    bool colourAfterCarTween = false;     // the colour is put on once the car is on its way
    bool carRendererOff = false;          // the colour overlay stands for the body
    bool board = false;                   // the bar comes when the child presses `Board`
    bool hintOffOnBar = true;             // "Indicators" child 0 goes when the bar comes
    BarMove bar = {};                     // the choice bar sliding in
    bool lastButtonOff = false;           // the bar's last child is never enabled
    std::vector<ChoiceStep> choices = {}; // one per choice message
};

class AccessoryStage : public core::StageController {
  public:
    eng::Handle<eng::GameObject> Board; // the button that calls the bar (board members)

    void start() override;
    void update() override;
    void CompCar();
    eng::Sequence BoardClick();
    void OnNextBtn();
    void Adding();

  protected:
    virtual const AccessoryMember& member() const = 0;
    virtual bool& nextFlag() = 0;
    // Choice message `step` with the button's number.
    void Choose(size_t step, int i);
    void Reset(size_t step);

  private:
    void ShowColour();
};

} // namespace stages::accessories
