#pragma once
// The app's one ads service: starts the ads SDK once the privacy choice is known, keeps a
// banner, an interstitial and a rewarded ad loaded, asks for non-personalised ads without
// consent, and opens the store page for rating. Its object survives scene loads; a copy that a
// later visit of the start scene brings destroys itself. Every request says that the players
// are children; a tap on an ad opens its page only once a grown-up passes `clickGate`.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ads_service.h"
#include "core/grown_up_gate.h"
#include "engine/component.h"
#include "sdk/ads/banner_view.h"
#include "sdk/ads/interstitial_ad.h"
#include "sdk/ads/request.h"
#include "sdk/ads/rewarded_ad.h"

namespace shell {

class MobAdsNetwork : public eng::Component, public core::AdsService {
  public:
    std::string BannerID;
    std::string RewardedVideoId;
    std::string PackageName;
    std::vector<std::string> InterstitialIds;
    // In front of an ad's page; kept with the service so that it serves every scene. None: a
    // tap opens the page at once, as the network does by itself.
    eng::Handle<core::GrownUpGate> clickGate;
    int32_t interstitialCounter = -1;
    bool initialized = false;
    bool bannerUsed = true, intersitialUsed = true, rewardedAdUsed = true;
    std::function<void()> successAction, failAction;

    static std::unique_ptr<sdk::ads::BannerView> bannerView;
    static std::unique_ptr<sdk::ads::InterstitialAd> interstitial;
    static std::unique_ptr<sdk::ads::RewardedAd> rewardedAd;
    static eng::Handle<MobAdsNetwork> instance; // reads as empty once its object is gone

    MobAdsNetwork();
    void created() override;
    void start() override;
    void onDestroy() override;
    void validate() const override;

    void InitializeAds() override;
    void showBanner() override;
    void HideBanner() override;
    void ShowInterstitial() override;
    void ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail) override;
    void RateUs() override;
    // "NoAds" 1 drops every advert and requests none; "ConsentSet" reaches the next request.
    void AdSettingsChanged() override;

  private:
    void InitializationComplete();
    void RequestBanner();
    void RequestInterstitial(int i);
    void LoadNextInterstitial();
    void CreateAndLoadRewardedAd();
    sdk::ads::Request CreateAdRequest();
    bool HaveInterstitialUnits();
    static bool PersonalAds();
    static bool AdsOff();
    // An SDK callback that reaches the service only while it still exists.
    template <class F> auto guard(F f);

    bool noUnitsLogged_ = false;
};

} // namespace shell
