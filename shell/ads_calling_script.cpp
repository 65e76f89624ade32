/*
 * Passes button presses on to the ads service and keeps a tally of rewarded results, which two
 * labels show as text.
 */
#include "shell/ads_calling_script.h"

#include <string>

#include "core/ads_service.h"

namespace shell {

using core::AdsService;

void AdsCallingScript::InitializeAds() {
    core::withAds([](AdsService& a) { a.InitializeAds(); });
    successCount->text = "0";
    failCOunt->text = "0";
}

void AdsCallingScript::ShowIntersitial() {
    core::withAds([](AdsService& a) { a.ShowInterstitial(); });
}
void AdsCallingScript::ShowBanner() {
    core::withAds([](AdsService& a) { a.showBanner(); });
}
void AdsCallingScript::HideBanner() {
    core::withAds([](AdsService& a) { a.HideBanner(); });
}

void AdsCallingScript::ShowRewardedAd() {
    // The ad's result comes through callbacks that may outlive this panel. They hold a handle
    // instead of `this`, so a result that arrives after the panel is gone is dropped.
    eng::Handle<AdsCallingScript> self(this);
    core::withAds([self](AdsService& a) {
        a.ShowRewardedAd(
            [self] {
                if (auto* s = self.get()) s->RewardSuccessfull();
            },
            [self] {
                if (auto* s = self.get()) s->RewardFailed();
            });
    });
}

void AdsCallingScript::RewardSuccessfull() {
    ++success;
    successCount->text = std::to_string(success);
}

void AdsCallingScript::RewardFailed() {
    ++fails;
    failCOunt->text = std::to_string(fails);
}

} // namespace shell
