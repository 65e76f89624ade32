#pragma once
// The main menu, on the start scene's camera: landscape, music, the entrance of the logo and
// the play button, the privacy panel and play.
#include "engine/component.h"
#include "engine/game_object.h"

namespace shell {

class mainmenu : public eng::Component {
  public:
    eng::Handle<eng::GameObject> privacyBtnCheck; // the menu's privacy panel

    // The scene's menu; LookupError when it has none.
    static mainmenu& inScene();

    void start() override;
    void update() override;

    void StartMenuObjects();
    void CallBannre_Custum();
    void Show_CustomBanner();
    // A returning player's banner waits for the splash to hand over, so that it never covers
    // the splash.
    void ShowBannerOnceIn();
    void MenuIn(); // the splash has handed over
    void OnPlay();
    void OnGarage(); // the finished cars
    void privacyBtn();
    void okBtn();

  private:
    bool in_ = false, bannerDue_ = false;
};

} // namespace shell
