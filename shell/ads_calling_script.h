#pragma once
// The ads test panel: drives the ads service from buttons and counts rewarded results.
#include <cstdint>

#include "engine/component.h"
#include "engine/sprite.h"

namespace shell {

class AdsCallingScript : public eng::Component {
  public:
    int32_t success = 0, fails = 0;
    eng::Handle<eng::TextLabel> successCount, failCOunt;

    void InitializeAds();
    void ShowIntersitial();
    void ShowBanner();
    void HideBanner();
    void ShowRewardedAd();
    void RewardSuccessfull();
    void RewardFailed();
};

} // namespace shell
