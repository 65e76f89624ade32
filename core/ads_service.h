#pragma once
// How every scene reaches the one ads service of the process (MobAdsNetwork, in shell/).
// Callers keep no reference: each call goes through the instance at the moment of the call.
#include <functional>

namespace core {

class AdsService {
  public:
    virtual ~AdsService() = default;
    virtual void InitializeAds() = 0;
    virtual void showBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void ShowInterstitial() = 0;
    virtual void ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail) = 0;
    virtual void RateUs() = 0;
    // The grown-ups switched adverts or their consent: follow it from the next request.
    virtual void AdSettingsChanged() {}
};

// The current service, or nullptr when no start scene has made one.
AdsService*& adsInstance();

// Without a service (a stage scene started on its own) the call does nothing and the caller
// carries on with its next step; otherwise a stage's loading overlay would never go away.
inline void withAds(const std::function<void(AdsService&)>& call) {
    if (AdsService* a = adsInstance()) call(*a);
}

} // namespace core
