/*
 * Derives pointer edges and touches by comparing the current state with the previous frame's,
 * which endFrame stores.
 */
#include "engine/input.h"

namespace eng {

float Input::axis(const std::string& name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

void Input::setPointer(bool held, Vec2 position) {
    held_ = held;
    position_ = position;
    if (explicitTouches_) return;
    // Without real touches, the primary pointer is finger 0.
    touches_.clear();
    // Including `wasHeld_` lets the release frame report one Ended touch; the frame after it has
    // none.
    if (held_ || wasHeld_) {
        TouchPhase phase =
            !wasHeld_ ? TouchPhase::Began
            : !held_  ? TouchPhase::Ended
                      : (position_ == lastPosition_ ? TouchPhase::Stationary : TouchPhase::Moved);
        touches_.push_back({0, position_, phase});
    }
}

void Input::endFrame() {
    wasHeld_ = held_;
    lastPosition_ = position_;
    back_ = false;
    // Real touches must be supplied again each frame to override the pointer.
    explicitTouches_ = false;
    if (!held_) touches_.clear();
}

} // namespace eng
