#pragma once
// The idle hint: after 5 s of game time without a touch or a new step, a hand shows the gesture
// the stage's next step needs on the thing to touch, and goes at the next touch. The stage says
// which step is next (Hint); the scene says what each step's gesture is: a HintStep on a child
// of "IdleHint" named after the step with "Hint" added ("WelderBtnHint" for "WelderBtn").
// The hand's origin is its fingertip; it rests on the edge of what it points at, never over it.
#include <string>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/math.h"

namespace core {

enum class Gesture { tap, drag, turn, rub };

// The fingertip at `t` seconds into the gesture's loop, before it is lifted off the targets:
// tap presses on `from`; drag slides from `from` to `to`; turn circles `to` clockwise from its
// top; rub goes from `from` to `to` and zigzags over `area` around it.
struct GesturePath {
    Gesture gesture = Gesture::tap;
    eng::Vec2 from{}, to{}, area{1.6f, 1.0f};
    float radius = 0.6f;
    eng::Vec2 away{0, 1}; // a tap lifts the finger this way, off the thing
    double period() const;
    eng::Vec2 at(double t) const;
};

class HintStep : public eng::Component {
  public:
    std::string gesture = "tap";
    eng::Handle<eng::GameObject> on; // what to touch; none: the object the stage names
    eng::Handle<eng::GameObject> to; // drag, rub, turn: where; none: "P" + the name of `on`
    eng::Vec2 onOffset, toOffset;    // from the objects' origins to what the child sees
    eng::Vec2 area{1.6f, 1.0f};      // rub: the zigzag's width and height
    float radius = 0.6f;             // turn
    // Where the finger points: "down" (the hand above the thing), "up", "left", "right"; none:
    // down, or up where there is no room above.
    std::string point;

    Gesture kind() const;
    void validate() const override;
};

class IdleHint : public eng::Component {
  public:
    float idleTime = 5;
    eng::Vec2 view{6.4f, 3.6f};        // half the picture: a thing outside it gets no hint
    eng::Handle<eng::GameObject> hand; // moved and turned; its origin is the fingertip

    void start() override;
    void update() override;
    void Show(const std::string& step, eng::GameObject* on);
    const std::string& step() const { return step_; }
    bool showing() const;

  private:
    bool Touchable(eng::GameObject& o) const;
    bool StageHandShows() const;
    float Edge(eng::GameObject& o, eng::Vec2 away) const;
    void Hide();

    std::string step_;
    eng::Handle<HintStep> data_;
    eng::Handle<eng::GameObject> on_;
    double idle_ = 0, shown_ = 0;
};

// The stage's next step (the object it concerns, when the scene's step names none). Scenes
// without an "IdleHint" have no hints.
void Hint(const std::string& step, eng::GameObject* on = nullptr);
void Hint(eng::GameObject& on);

} // namespace core
