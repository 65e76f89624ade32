#pragma once
// The menu's "Play" and "privacybtn" buttons, which the menu, the policy panel and the exit
// dialog lock and unlock together.
namespace shell {

void SetMenuButtons(bool enabled);

} // namespace shell
