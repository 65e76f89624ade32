#pragma once
// On the tool board "TyreRepair": issues the plier, the patch and the gun one after the other,
// and runs the placed plier's two taps (grip and pull the nail, then take it away).
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"

namespace stages::tyre {

class TyreRepairObj : public eng::Component {
  public:
    eng::Handle<eng::GameObject> PPlair;            // the placed plier, with its button
    std::vector<eng::Handle<eng::GameObject>> Drag; // plier, "Puncture", "Gun"
    int c = -1;                                     // entry of Drag issued last
    bool plaier = false;                            // the first tap is still to come

    void start() override;
    void update() override;
    void validate() const override;

    void Adding();
    eng::Sequence PlaierClick();
    // Leads out of the chain; no control of the stage sends it.
    void OnNextBtn();

  private:
    eng::GameObject& DragEntry(int i) const;
};

} // namespace stages::tyre
