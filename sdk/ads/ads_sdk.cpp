/*
 * Keeps the app-wide ad settings and the two routes the ad kinds share: timed events and clicks.
 * Both hold the ad's state weakly and check it again when they run, so an ad that went in the
 * meantime stays silent. The settings live in function-local statics, which Network::reset also
 * clears.
 */
#include "sdk/ads/ads_sdk.h"

#include <map>

#include "engine/engine.h"
#include "sdk/ads/ad_layer.h"
#include "sdk/ads/ad_state.h"
#include "sdk/ads/network.h"

namespace sdk::ads {

namespace detail {

void trace(const std::string& text) {
    if (eng::hasCurrent()) eng::current().trace("ad", text);
}

void deliver(const std::shared_ptr<AdState>& state, double delay, std::function<void()> event) {
    // Taken when the event is queued. If a first load made the generation 1 and a second makes it
    // 2, the first load's event compares 1 with 2 and is dropped.
    const long generation = state->generation;
    AdLayer::get().later(
        delay, [weak = std::weak_ptr<AdState>(state), generation, event = std::move(event)] {
            auto s = weak.lock(); // keeps the state alive while its handler replaces the ad
            if (!s || s->destroyed || s->generation != generation) return;
            event();
        });
}

std::map<std::string, bool>& partnerConsents() {
    static std::map<std::string, bool> m;
    return m;
}
AdsSdk::ClickCheck& clickCheck() {
    static AdsSdk::ClickCheck check;
    return check;
}

void clickThrough(const std::shared_ptr<AdState>& state, std::function<void()> opened) {
    const std::string address = Network::landingPage(state->unit);
    auto go = [weak = std::weak_ptr<AdState>(state), address, opened = std::move(opened)] {
        auto s = weak.lock();
        // Only destroyed counts here, not the generation: a reload while the app asks does not
        // cancel the click.
        if (!s || s->destroyed) return; // the ad went while the app was asking
        trace("click " + s->unit + " " + address);
        if (eng::hasCurrent()) eng::current().platform().openUrl(address);
        if (opened) opened();
    };
    // A copy, so a check that calls setClickCheck while it runs does not destroy itself.
    if (AdsSdk::ClickCheck check = clickCheck())
        check(address, std::move(go));
    else
        go();
}

bool& pauseSetting() {
    static bool on = false;
    return on;
}

} // namespace detail

void AdsSdk::start(std::function<void()> onComplete) {
    detail::trace("start");
    AdLayer::get().later(Network::startDelay(), [done = std::move(onComplete)] {
        detail::trace("event started");
        if (done) done();
    });
}

void AdsSdk::setPartnerConsent(const std::string& partner, bool consent) {
    detail::trace("consent " + partner + " " + (consent ? "1" : "0"));
    detail::partnerConsents()[partner] = consent;
}

bool AdsSdk::partnerConsent(const std::string& partner) {
    // find instead of [] keeps a mere question from adding the partner.
    auto it = detail::partnerConsents().find(partner);
    return it != detail::partnerConsents().end() && it->second;
}

void AdsSdk::setPauseWhileShowing(bool on) {
    detail::trace(std::string("pause-while-showing ") + (on ? "1" : "0"));
    detail::pauseSetting() = on;
}

bool AdsSdk::pauseWhileShowing() {
    return detail::pauseSetting();
}

void AdsSdk::setClickCheck(ClickCheck check) {
    detail::clickCheck() = std::move(check);
}

} // namespace sdk::ads
