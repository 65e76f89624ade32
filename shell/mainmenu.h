#pragma once
// The main menu, on the start scene's camera: landscape, music, the entrance of the logo and
// the play button, the privacy panel and play.
#include "engine/component.h"
#include "engine/game_object.h"

namespace shell {

class mainmenu : public eng::Component {
public:
    eng::Handle<eng::GameObject> privacyBtnCheck;  // the menu's privacy panel

    // The scene's menu; LookupError when it has none.
    static mainmenu& inScene();

    void start() override;
    void update() override;

    void StartMenuObjects();
    void CallBannre_Custum();
    void Show_CustomBanner();
    void OnPlay();
    void OnGarage(); // the finished cars
    void privacyBtn();
    void okBtn();
};

}  // namespace shell
