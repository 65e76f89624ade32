#pragma once
// The exit dialog of the menu scene, opened by the back key: Yes quits, No returns to the
// menu, Rate closes it and brings the rate popup; the menu answers again once that popup is
// put away (a child who cannot read must not be left on a menu that ignores them).
#include "engine/component.h"
#include "engine/game_object.h"

namespace shell {

class ExitDialog : public eng::Component {
  public:
    static bool exitcheck; // the back key may open the dialog
    // Dims the menu while the dialog is open (optional). It stays where it is: the dialog's own
    // object rests at x 10, too near for a screen-wide shade to travel with it.
    eng::Handle<eng::GameObject> shade;

    void start() override;
    void update() override;
    void BtnYes();
    void BtnNo();
    void BtnRate();
    void RatePopupClosed();

  private:
    void Shade(bool on);
    bool rating_ = false; // Rate was pressed and the menu waits for the rate popup to go
};

} // namespace shell
