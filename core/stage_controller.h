#pragma once
// The building blocks every stage controller is made of. A stage's controller derives from
// StageController and fills the six slots with its own values:
//   (a) scene start: counters, loading overlay, car in      ShowLoadingOverlay, CarIn
//   (b) every frame: landscape, overlay bar                  ForceLandscape, LoadingOverlayFrame
//   (c) every frame: `next` seen, next button in             RevealNext
//   (d) CompCar: the car has arrived, board in               CarArrived, BoardIn
//   tool sequences: button pressed, tool in                  ToolIn
//   (e) Adding: the next tool issued                         Adding<Handler>
//   (f) OnNextBtn: the next scene                            LoadNext
// The defaults below are the washing stage's values; other stages pass their own.
#include <functional>
#include <string>
#include <vector>

#include "core/actions.h"
#include "core/idle_hint.h"
#include "core/scale_btn_effect.h"
#include "engine/component.h"
#include "engine/ease.h"
#include "engine/game_object.h"

namespace core {

struct CarEntry {
    float x = -0.06f;
    double speed = 4, delay = 0.4;
    eng::Ease ease = eng::Ease::linear;
    std::string completion = "CompCar";
};

// The next button comes to one place in every stage, bottom right, where a child looks for it.
inline constexpr float kNextX = 5.45f, kNextY = -2.75f;

struct NextEntry {
    float x = kNextX, y = kNextY;
    double speed = 6, delay = 0.5;
    eng::Ease ease = eng::Ease::spring;
};

struct BoardEntry {
    float y = -1.48f;
    double speed = 4, delay = 0;
    eng::Ease ease = eng::Ease::spring;
    double armAfter = 0.3;
};

struct ToolEntry {
    float x = 3.94101f, y = -2.1142f;
    double speed = 3;
    eng::Ease ease = eng::Ease::spring;
    double addingAfter = 1;
};

class StageController : public eng::Component {
  public:
    std::vector<eng::Handle<eng::GameObject>> Drag; // tools in the order Adding issues them
    int c = -1;                                     // entry of Drag issued last
    bool isOk = false;                              // the overlay's bar is running
    eng::Handle<eng::GameObject> Obj;               // the loading overlay
    eng::Handle<eng::GameObject> bar;               // its progress bar sprite

  protected:
    // (a)
    void ShowLoadingOverlay();
    void CarIn(const CarEntry& v = {});
    // (b)
    void ForceLandscape();
    // `atEnd` runs once the bar is full, after the interstitial and before the overlay goes; if
    // it fails on the way, the overlay stays (and `isOk` is already cleared).
    void LoadingOverlayFrame(bool interstitial, const std::function<void()>& atEnd = {});
    // (c)
    // `beforeCheer` runs between the celebration and the cheer (a stage's own steps there).
    void RevealNext(bool& next, const NextEntry& v = {},
                    const std::function<void()>& beforeCheer = {});
    // (d)
    void CarArrived();
    eng::Sequence BoardIn(std::string firstButton, BoardEntry v = {});
    // Tool sequence: wait a frame, disarm the button, bring the tool in, then `adding`.
    eng::Sequence ToolIn(std::string button, std::string tool, std::function<void()> adding,
                         ToolEntry v = {});
    // (e): celebration, the next entry of Drag on, a cheer from the second on, the handler
    // added, and the tool pulses until it is picked up.
    template <class Handler> void Adding() {
        Celebration();
        ++c;
        eng::GameObject& tool = DragEntry(c);
        tool.setActive(true);
        if (c != 0) CheerSound();
        tool.addComponent<Handler>();
        tool.addComponent<ScaleBtnEffect>();
        Hint(tool);
    }
    // (f)
    void LoadNext(const std::string& scene);

    eng::GameObject& DragEntry(int i) const;
};

} // namespace core
