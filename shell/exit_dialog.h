#pragma once
// The exit dialog of the menu scene, opened by the back key: Yes quits, No returns to the
// menu, Rate closes it and leaves the menu locked.
#include "engine/component.h"

namespace shell {

class ExitDialog : public eng::Component {
public:
    static bool exitcheck;  // the back key may open the dialog

    void start() override;
    void update() override;
    void BtnYes();
    void BtnNo();
    void BtnRate();
};

}  // namespace shell
