#include "shell/test_script.h"

#include "core/ads_service.h"
#include "engine/engine.h"
#include "sdk/rate/rate_popup.h"
#include "shell/exit_dialog.h"
#include "shell/mob_ads_network.h"

namespace shell {

namespace {
constexpr const char* kRateFile = "rate_popup.json";
}

void TestScript::start() {
    sdk::rate::Settings s;
    s.launchesUntilPrompt = launchesUntilPrompt;
    s.daysUntilPrompt = daysUntilPrompt;
    s.eventsUntilPrompt = eventsUntilPrompt;
    s.showDelay = popupDelay;
    s.onRate = [gate = rateGate] {
        auto rate = [] { core::withAds([](core::AdsService& a) { a.RateUs(); }); };
        // The store not opened is no rating: the popup asks again later.
        auto dropped = [] { sdk::rate::RatePopup::rateDropped(); };
        if (gate.empty()) {
            rate();
            return;
        }
        core::GrownUpGate* g = gate.get();
        // The menu's gate goes with the menu; the ads' own gate stays for every scene (the
        // show's and the ride's star bring the popup too).
        if (!g)
            if (MobAdsNetwork* ads = MobAdsNetwork::instance.get()) g = ads->clickGate.get();
        core::askThrough(g, rate, "RateUs",
                         "the rate popup's grown-up gate is gone: the store stays closed", dropped);
    };
    // The popup's file sits beside the store and shares its lock: two copies of the game write
    // one file at a time.
    const auto& store = engine().store();
    sdk::rate::RatePopup::init(store.file().empty() ? store.file()
                                                    : store.file().parent_path() / kRateFile,
                               std::move(s), store.lockFile());
    sdk::rate::RatePopup::showIfDue([h = eng::Handle<TestScript>(this)] {
        if (TestScript* t = h.get()) t->PopupClosedMethod();
    });
}

void TestScript::PopupClosedMethod() {
    eng::log("Popup Closed -> Resume Game");
    if (auto* dialog = gameObject().findComponent<ExitDialog>()) dialog->RatePopupClosed();
}

void TestScript::IncreaseCustomEvents() {
    sdk::rate::RatePopup::addCustomEvent();
}

void TestScript::ForceShowPopup() {
    sdk::rate::RatePopup::forceShow([h = eng::Handle<TestScript>(this)] {
        if (TestScript* t = h.get()) t->PopupClosedMethod();
    });
}

} // namespace shell
