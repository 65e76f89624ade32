#pragma once
// The wheel's fixed pointer: each colour segment is a collider named by its colour number, and
// the segment the pointer touches last becomes the controller's ColorVal.
#include <optional>
#include <string>

#include "engine/component.h"

namespace stages::paint {

// A segment name as a colour number: decimal digits with an optional minus sign, nothing else.
std::optional<int> SegmentNumber(const std::string& name);

class ArrowTrig : public eng::Component {
  public:
    int color = 0; // the number of the last segment touched

    void onTriggerEnter(eng::BoxCollider& other) override;
};

} // namespace stages::paint
