/*
 * Asks for consent only while "ConsentSet" has no stored value; once the key exists, start() hides
 * the panel and starts the ads service. Both answers store the key before they start the service.
 */
#include "shell/concent_and_policy.h"

#include "core/ads_service.h"
#include "engine/engine.h"

namespace shell {

namespace {
void initializeAds() {
    core::withAds([](core::AdsService& a) { a.InitializeAds(); });
}
} // namespace

void ConcentAndPolicy::start() {
    if (engine().store().hasKey("ConsentSet")) {
        initializeAds();
        consentPanel->setActive(false);
    } else {
        consentPanel->setActive(true);
    }
}

void ConcentAndPolicy::Accept() {
    engine().store().setInt("ConsentSet", 1);
    consentPanel->setActive(false);
    initializeAds();
}

void ConcentAndPolicy::Decline() {
    // Stored as 0 rather than left out: start() tests for the key, not its value, so a refusal is
    // not asked about again.
    engine().store().setInt("ConsentSet", 0);
    consentPanel->setActive(false);
    initializeAds();
}

void ConcentAndPolicy::ShowPrivacy() {
    privacyPanel->setActive(true);
}
void ConcentAndPolicy::PrivacyOkay() {
    privacyPanel->setActive(false);
}

} // namespace shell
