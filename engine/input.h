#pragma once
// Input of one frame. Backends and scripts feed it before the frame; the game reads it.
// Screen positions are pixels with the origin at the bottom left.
#include <map>
#include <string>
#include <vector>

#include "engine/math.h"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;
    TouchPhase phase = TouchPhase::Began;
};

class Input {
  public:
    // Read by the game.
    bool pointerWentDown() const { return held_ && !wasHeld_; }
    bool pointerHeld() const { return held_; }
    bool pointerWentUp() const { return !held_ && wasHeld_; }
    Vec2 pointerPosition() const { return position_; }
    const std::vector<Touch>& touches() const { return touches_; }
    bool backPressed() const { return back_; }
    float axis(const std::string& name) const;
    bool multiTouchEnabled = true;

    // Fed before a frame: the primary pointer (mouse, or the one touch while multi-touch is
    // off) and, while multi-touch is on, the touches themselves.
    void setPointer(bool held, Vec2 position);
    void setTouches(std::vector<Touch> touches) {
        touches_ = std::move(touches), explicitTouches_ = true;
    }
    void pressBack() { back_ = true; }
    void useBack() { back_ = false; } // taken by a component's onBackKey
    void setAxis(const std::string& name, float value) { axes_[name] = value; }
    // Called by the engine after the frame: edges become levels.
    void endFrame();

  private:
    bool held_ = false, wasHeld_ = false, back_ = false, explicitTouches_ = false;
    Vec2 position_, lastPosition_;
    std::vector<Touch> touches_;
    std::map<std::string, float> axes_;
};

} // namespace eng
