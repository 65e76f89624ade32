/*
 * Decides from the stored "PolicyOff" value whether the policy panel is needed. With 100 stored,
 * created() starts hiding the panel while start() sees to the adverts and the menu buttons.
 * Otherwise the panel stays until StartPolicyBtnClicked() stores the acceptance. The static
 * isFirstTime is shared by the whole process, so start() starts the ads service on the first visit
 * and only asks for a banner on later ones.
 */
#include "shell/ads_consent.h"

#include <stdexcept>

#include "core/ads_service.h"
#include "engine/address.h"
#include "engine/engine.h"
#include "shell/mainmenu.h"
#include "shell/menu_buttons.h"

namespace shell {

using namespace eng;

bool AdsConsent::isFirstTime = true;

namespace {
constexpr int kAccepted = 100;
void initializeAds() {
    core::withAds([](core::AdsService& a) { a.InitializeAds(); });
}
} // namespace

void AdsConsent::created() {
    if (engine().store().getInt("PolicyOff") == kAccepted) startSequence(Setting(), "Setting");
    eng::log("Awake");
}

// A returning player never sees the panel.
Sequence AdsConsent::Setting() {
    // The children vanish at once, while the object itself stays active until the wait is over.
    for (auto& child : gameObject().children())
        child->setActive(false);
    co_await wait(1);
    gameObject().setActive(false);
}

void AdsConsent::start() {
    const int policy = engine().store().getInt("PolicyOff");
    eng::log("Start : " + std::to_string(policy) + "     " + (isFirstTime ? "True" : "False"));
    if (policy == kAccepted && isFirstTime) {
        eng::log("initilize");
        initializeAds();
        mainmenu::inScene().CallBannre_Custum();
        isFirstTime = false;
        SetMenuButtons(true);
    } else if (policy == kAccepted) {
        ShowBanner();
        SetMenuButtons(true);
    }
}

void AdsConsent::StartPolicyBtnClicked() {
    Store& store = engine().store();
    store.setInt("PolicyOff", kAccepted);
    // Keeps a later start() in this process from starting the ads service a second time.
    isFirstTime = false;
    // ConcentAndPolicy looks for this key and does not ask again when it is there.
    store.setInt("ConsentSet", 1);
    initializeAds();
    SetMenuButtons(true);
    gameObject().setActive(false);
}

std::string AdsConsent::policyAddress() const {
    std::string site = policySite;
    // Drops trailing slashes so that the join has exactly one: "HOST//" gives
    // "HOST/privacy-policy.html".
    while (!site.empty() && site.back() == '/')
        site.pop_back();
    return site + "/privacy-policy.html";
}

void AdsConsent::VisitPolicy() {
    engine().platform().openUrl(policyAddress());
}

void AdsConsent::ShowBanner() {
    eng::log("Show Banner");
    mainmenu::inScene().ShowBannerOnceIn();
}

void AdsConsent::validate() const {
    // The page's path goes after it: no query or fragment of its own.
    if (!eng::isWebAddress(policySite) || policySite.find_first_of("?#") != std::string::npos)
        throw std::runtime_error(
            "policySite must be a web address with a host (https://HOST...), not \"" + policySite +
            "\"");
}

} // namespace shell
