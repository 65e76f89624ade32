#pragma once
// The way home from every scene but the menu (prefab "home_button", always named "HomeBtn").
// Held for a second, while a ring of dashes lights up round it, it loads the menu (build index
// 0); a stray tap only wobbles it and sliding off lets go, so a child's passing touch never
// ends a stage. The back key makes it pulse, to show where home is, and does nothing else.
//
// Its press comes through the TouchButton on the same object (TouchDown "HomeDown", TouchUp
// "HomeUp"), so a finger or the mouse reaches it as it reaches every button. The hold counts
// real time: game time may stand still behind an advert. It keeps itself at the picture's
// top-left corner wherever the camera goes. It answers the back key as the scene does
// (`onSceneBackKey`), so whatever covers the game (an advert, a gate, a popup) closes first.
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/math.h"

namespace core {

class TouchButton;

class HomeButton : public eng::Component {
  public:
    float holdTime = 1;                // seconds of real time
    eng::Vec2 corner{0.75f, 1.5f};     // its centre, from the picture's left and top edges
    float depth = 2;                   // in front of the scene, behind the adverts and the gate
    eng::Handle<eng::GameObject> ring; // its children light one by one while it is held

    void start() override;
    void update() override;
    bool onSceneBackKey() override;
    void validate() const override;

    void HomeDown();
    void HomeUp();

    static constexpr float kLitAlpha = 1, kUnlitAlpha = 0.45f;

  private:
    void place();
    void light(double fraction); // below 0: the ring is hidden
    eng::Sequence pulse();
    void animate(eng::Sequence s);

    eng::Handle<TouchButton> button_;
    double heldSince_ = -1; // real time of the press; below 0 while not held
};

} // namespace core
