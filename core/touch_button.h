#pragma once
// The numbered press button behind every tappable control: press feedback (scale, sprite,
// sound) and a message by name to a target, with the button's number. A button with a `gate`
// sends its messages only once a grown-up has passed that gate (core/grown_up_gate.h).
#include <string>

#include "engine/camera.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/math.h"

namespace core {

class GrownUpGate;

class TouchButton : public eng::Component {
  public:
    eng::Handle<eng::Camera> viewCamera;
    int ObjectNumber = 0;
    std::string buttonDownSprite, buttonUpSprite, buttonPressedSprite;
    std::string buttonDownSound, buttonUpSound, buttonPressedSound;
    eng::Handle<eng::GameObject> targetObject;
    std::string TouchDown, TouchUp;
    // Sent as the messages' object argument, for operations that take the object of a task.
    eng::Handle<eng::GameObject> argument;
    // After its release message the button switches itself off and stops pulsing, so the task
    // it starts runs once.
    bool once = false;
    // A finger that slides off the button answers as a tap would, at once: a tool dragged out
    // of its tray, a placed tool pulled.
    bool dragOut = false;
    // A press carried off the button and released over this object's collider completes as a
    // tap would: a choice dragged from the bar onto the car.
    eng::Handle<eng::GameObject> dropOn;
    float targetScale = 1.1f;
    float scaleTime = 0.05f;
    float pressedWaitTime = 0.3f;
    eng::Handle<GrownUpGate> gate; // none: the messages go at once

    void loaded() override;
    void start() override;
    void onEnable() override;
    void update() override;
    void validate() const override;

    bool busy() const { return buttonDown; }
    // The finger of the press under way is down and on the button (not slid off, not lifted).
    bool fingerOn() const { return fingerOn_; }
    // Whether the press this button would send reaches `message` (with `number`, if given).
    bool sends(const std::string& message) const {
        return TouchDown == message || TouchUp == message;
    }

  private:
    void TakeCollider();
    eng::Sequence press(int finger);
    eng::Sequence scale(float from, float to);
    eng::Camera* camera();
    bool hits(eng::Vec2 screenPoint, bool requireUnblocked);
    bool droppedOn(eng::Vec2 screenPoint);
    void send(const std::string& message);
    void SwitchOff();
    void askGate();
    void playSound(const std::string& clip);
    void showSprite(int number);

    int downSprite_ = -1, upSprite_ = -1, pressedSprite_ = -1;
    eng::Vec3 restScale_{1, 1, 1};
    bool buttonDown = false;
    bool ownCamera_ = false; // viewCamera was picked here, not set by the scene
    bool fingerOn_ = false;
};

} // namespace core
