#pragma once
// A consent panel with accept and decline, and a privacy panel. Either answer starts the ads
// service; the answer only decides whether ads are personalised.
#include "engine/component.h"
#include "engine/game_object.h"

namespace shell {

class ConcentAndPolicy : public eng::Component {
  public:
    eng::Handle<eng::GameObject> consentPanel, privacyPanel;

    void start() override;
    void Accept();
    void Decline();
    void ShowPrivacy();
    void PrivacyOkay();
};

} // namespace shell
