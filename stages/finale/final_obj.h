#pragma once
// The final show: the dressed car drives onto the show floor, the camera takes it up, its
// shine and sparkles fade in, it drives on, they fade out, it drives on to the end, and 11 s
// after that the end buttons come. No overlay, no tool board, no Adding.
#include "core/stage_controller.h"

namespace stages::finale {

// Opacity gained (and lost) per second by the fading sprites: about 5 s each way.
inline constexpr float kFadeRate = 0.2f;

class FinalObj : public core::StageController {
  public:
    static inline bool fading = false;    // the fade-in runs
    static inline bool fadingNot = false; // the fade-out runs
    static inline bool next = false;      // the show is over: the end buttons come

    float fadeOut = 0; // the sprites' opacity while they fade in
    float fadeTo = 1;  // and while they fade out

    void start() override;
    void update() override;

    void CompCar();
    void clearF();
    eng::Sequence FinalStep();
    void OnnextBtn();
    void OnHomeBtn();
    void OnReplay();
    void OnRateUs();

  private:
    void FadeSprites(float alpha);
};

} // namespace stages::finale
