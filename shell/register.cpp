/*
 * Binds the shell's component types to string names, so that their fields can be set and their
 * methods called by text, as StartMessage does through sendMessage(). Each add() names a type,
 * field() exposes a member and message() a method. String and member pointer are independent:
 * renaming a C++ member leaves the public name alone, while changing a string cuts off whatever
 * still uses the old one.
 */
#include "shell/register.h"

#include "sdk/ads/register.h"
#include "sdk/rate/register.h"
#include "shell/ads_calling_script.h"
#include "shell/ads_consent.h"
#include "shell/clip_motion.h"
#include "shell/concent_and_policy.h"
#include "shell/exit_dialog.h"
#include "shell/grown_ups.h"
#include "shell/loading_sceen.h"
#include "shell/logo.h"
#include "shell/mainmenu.h"
#include "shell/mob_ads_network.h"
#include "shell/selection_obj.h"
#include "shell/start_message.h"
#include "shell/test_script.h"

namespace shell {

void registerShellComponents(eng::ComponentRegistry& r) {
    sdk::ads::registerAdsComponents(r);
    sdk::rate::registerRateComponents(r);

    // StartMessage::validate() looks messages up by these strings: "StartLogo" passes for a target
    // that carries a Logo, while a misspelt name that no component of the target knows is
    // rejected.
    r.add<Logo>("Logo")
        .message("StartLogo", &Logo::StartLogo)
        .message("ScaleZaw", &Logo::ScaleZaw)
        .message("ScaleParvex", &Logo::ScaleParvex)
        .message("AnimHat", &Logo::AnimHat)
        .message("StartMenu", &Logo::StartMenu);
    r.add<ClipMotion>("ClipMotion")
        .field("scales", &ClipMotion::scales)
        .field("angles", &ClipMotion::angles)
        .field("fps", &ClipMotion::fps);
    // A field that is not set keeps its class default: `delay` stays 0 and the message goes out
    // without a wait. `target` has no usable default, and validate() throws without it.
    r.add<StartMessage>("StartMessage")
        .field("target", &StartMessage::target)
        .field("message", &StartMessage::message)
        .field("delay", &StartMessage::delay);
    // Fields only: without messages, nothing can call this type by name.
    r.add<loadingSceen>("loadingSceen")
        .field("fill", &loadingSceen::fill)
        .field("menObj", &loadingSceen::menObj)
        .field("exitBox", &loadingSceen::exitBox);
    // MenuIn() and ShowBannerOnceIn() are not listed, so only C++ code can reach them. Spellings
    // such as "CallBannre_Custum" are part of the name, and a sender has to match them exactly.
    r.add<mainmenu>("mainmenu")
        .field("privacyBtnCheck", &mainmenu::privacyBtnCheck)
        .message("StartMenuObjects", &mainmenu::StartMenuObjects)
        .message("CallBannre_Custum", &mainmenu::CallBannre_Custum)
        .message("Show_CustomBanner", &mainmenu::Show_CustomBanner)
        .message("OnPlay", &mainmenu::OnPlay)
        .message("privacyBtn", &mainmenu::privacyBtn)
        .message("okBtn", &mainmenu::okBtn)
        .message("OnGarage", &mainmenu::OnGarage);
    r.add<AdsConsent>("AdsConsent")
        .field("policySite", &AdsConsent::policySite)
        .message("StartPolicyBtnClicked", &AdsConsent::StartPolicyBtnClicked)
        .message("VisitPolicy", &AdsConsent::VisitPolicy)
        .message("ShowBanner", &AdsConsent::ShowBanner);
    r.add<ConcentAndPolicy>("ConcentAndPolicy")
        .field("consentPanel", &ConcentAndPolicy::consentPanel)
        .field("privacyPanel", &ConcentAndPolicy::privacyPanel)
        .message("Accept", &ConcentAndPolicy::Accept)
        .message("Decline", &ConcentAndPolicy::Decline)
        .message("ShowPrivacy", &ConcentAndPolicy::ShowPrivacy)
        .message("PrivacyOkay", &ConcentAndPolicy::PrivacyOkay);
    // `initialized`, `interstitialCounter` and the two actions are run-time state and stay
    // unexposed. BannerID and RewardedVideoId keep the constructor's test units when they are not
    // set; InterstitialIds starts empty, and then no interstitial is loaded. ShowRewardedAd()
    // takes two callbacks and is no message here.
    r.add<MobAdsNetwork>("MobAdsNetwork")
        .field("BannerID", &MobAdsNetwork::BannerID)
        .field("RewardedVideoId", &MobAdsNetwork::RewardedVideoId)
        .field("PackageName", &MobAdsNetwork::PackageName)
        .field("InterstitialIds", &MobAdsNetwork::InterstitialIds)
        .field("bannerUsed", &MobAdsNetwork::bannerUsed)
        .field("intersitialUsed", &MobAdsNetwork::intersitialUsed)
        .field("rewardedAdUsed", &MobAdsNetwork::rewardedAdUsed)
        .field("clickGate", &MobAdsNetwork::clickGate)
        .message("InitializeAds", &MobAdsNetwork::InitializeAds)
        .message("showBanner", &MobAdsNetwork::showBanner)
        .message("HideBanner", &MobAdsNetwork::HideBanner)
        .message("ShowInterstitial", &MobAdsNetwork::ShowInterstitial)
        .message("RateUs", &MobAdsNetwork::RateUs);
    // Offers rewarded ads by name, through a "ShowRewardedAd" message that MobAdsNetwork itself
    // does not have.
    r.add<AdsCallingScript>("AdsCallingScript")
        .field("successCount", &AdsCallingScript::successCount)
        .field("failCOunt", &AdsCallingScript::failCOunt)
        .message("InitializeAds", &AdsCallingScript::InitializeAds)
        .message("ShowIntersitial", &AdsCallingScript::ShowIntersitial)
        .message("ShowBanner", &AdsCallingScript::ShowBanner)
        .message("HideBanner", &AdsCallingScript::HideBanner)
        .message("ShowRewardedAd", &AdsCallingScript::ShowRewardedAd)
        .message("RewardSuccessfull", &AdsCallingScript::RewardSuccessfull)
        .message("RewardFailed", &AdsCallingScript::RewardFailed);
    // RatePopupClosed() is missing here because TestScript calls it directly, on the ExitDialog it
    // finds on its own object; the two components therefore belong on the same object.
    r.add<ExitDialog>("ExitDialog")
        .field("shade", &ExitDialog::shade)
        .message("BtnYes", &ExitDialog::BtnYes)
        .message("BtnNo", &ExitDialog::BtnNo)
        .message("BtnRate", &ExitDialog::BtnRate);
    // TestScript::start() copies these fields into the popup's settings, so a value changed after
    // that has no effect on the popup.
    r.add<TestScript>("TestScript")
        .field("launchesUntilPrompt", &TestScript::launchesUntilPrompt)
        .field("daysUntilPrompt", &TestScript::daysUntilPrompt)
        .field("eventsUntilPrompt", &TestScript::eventsUntilPrompt)
        .field("popupDelay", &TestScript::popupDelay)
        .field("rateGate", &TestScript::rateGate)
        .message("PopupClosedMethod", &TestScript::PopupClosedMethod)
        .message("IncreaseCustomEvents", &TestScript::IncreaseCustomEvents)
        .message("ForceShowPopup", &TestScript::ForceShowPopup);
    r.add<GrownUps>("GrownUps")
        .message("OpenGrownUps", &GrownUps::OpenGrownUps)
        .message("CloseGrownUps", &GrownUps::CloseGrownUps)
        .message("ToggleSound", &GrownUps::ToggleSound)
        .message("ToggleMusic", &GrownUps::ToggleMusic)
        .message("ToggleAds", &GrownUps::ToggleAds)
        .message("TogglePersonalAds", &GrownUps::TogglePersonalAds)
        .message("NextBreak", &GrownUps::NextBreak)
        .message("NextLanguage", &GrownUps::NextLanguage)
        .message("GrownUpsPrivacy", &GrownUps::GrownUpsPrivacy);
    // CarClick takes an int, so the sender must supply the car's number with the message.
    r.add<SelectionObj>("SelectionObj").message("CarClick", &SelectionObj::CarClick);
}

} // namespace shell
