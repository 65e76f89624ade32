#pragma once
// Item placement: an item "ItemN" dragged onto its ghost "PitemN" snaps into "Done".
#include "core/tool_drag.h"

namespace core {

class Drag : public ToolDrag {
  public:
    Drag() { touchSound = "ClickSound"; }

  private:
    void Grabbed() override;
    void Work() override;
    void Released() override;
    eng::GameObject& Ghost() const; // "P" + "item" + the item's number
};

} // namespace core
