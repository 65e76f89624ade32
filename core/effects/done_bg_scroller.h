#pragma once
// A background that slides left with the time since launch and jumps back after a tile.
#include "engine/component.h"
#include "engine/math.h"

namespace core {

class Done_BGScroller : public eng::Component {
  public:
    float scrollSpeed = 0; // units per second
    float tileSizeZ = 0;   // length after which the scroll wraps
    eng::Vec3 startPosition;

    void start() override;
    void update() override;
};

} // namespace core
