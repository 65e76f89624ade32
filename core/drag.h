#pragma once
// Item placement: an item "ItemN" dragged onto its ghost "PitemN" snaps into "Done".
#include "core/tool_drag.h"

namespace core {

class Drag : public ToolDrag {
public:
    void start() override;
    void onPointerDown() override;
    void onPointerDrag() override;
    void onPointerUp() override;

private:
    eng::GameObject& Ghost() const;  // "P" + "item" + the item's number
};

}  // namespace core
