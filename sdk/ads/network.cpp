/*
 * Plays both the ad network and the player. Delays and failing units sit in one Settings object,
 * which the ads read as they load, show and pay out; player actions go to what the ad layer has on
 * screen. They use only an existing layer and return false without one.
 */
#include "sdk/ads/network.h"

#include <map>
#include <set>

#include "sdk/ads/ad_layer.h"
#include "sdk/ads/ads_sdk.h"

namespace sdk::ads {

namespace detail {
// Defined in ads_sdk.cpp and declared in no header, so a change of type has to be made in both
// places.
std::map<std::string, bool>& partnerConsents();
bool& pauseSetting();
} // namespace detail

namespace {
struct Settings {
    // Both sets list exceptions, so a unit nobody has named fills and shows.
    std::set<std::string> empty, failingShows;
    double startDelay = 0.3, loadDelay = 0.5, rewardAfter = 5;
    std::vector<ReceivedRequest> requests;
};
Settings& settings() {
    static Settings s;
    return s;
}
} // namespace

void Network::reset() {
    settings() = Settings{};
    detail::partnerConsents().clear();
    detail::pauseSetting() = false;
    detail::clickCheck() = nullptr;
}

std::string Network::landingPage(const std::string& unit) {
    return "https://ads.example.com/landing/" + unit;
}

// This is the live list: a later request may move its elements, and reset() empties it.
const std::vector<ReceivedRequest>& Network::requests() {
    return settings().requests;
}

void Network::received(std::string kind, std::string unit, Request request) {
    settings().requests.push_back({std::move(kind), std::move(unit), std::move(request)});
}

void Network::setFill(const std::string& unit, bool fills) {
    if (fills)
        settings().empty.erase(unit);
    else
        settings().empty.insert(unit);
}

void Network::setShowFails(const std::string& unit, bool fails) {
    if (fails)
        settings().failingShows.insert(unit);
    else
        settings().failingShows.erase(unit);
}

void Network::setStartDelay(double s) {
    settings().startDelay = s;
}
void Network::setLoadDelay(double s) {
    settings().loadDelay = s;
}
void Network::setRewardAfter(double s) {
    settings().rewardAfter = s;
}
// Asked when a load's event is due, so setFill still counts after load() was called; loadDelay is
// read at the call itself.
bool Network::fills(const std::string& unit) {
    return !settings().empty.count(unit);
}
bool Network::showFails(const std::string& unit) {
    return settings().failingShows.count(unit) != 0;
}
double Network::startDelay() {
    return settings().startDelay;
}
double Network::loadDelay() {
    return settings().loadDelay;
}
double Network::rewardAfter() {
    return settings().rewardAfter;
}

bool Network::closeShownAd() {
    AdLayer* l = AdLayer::existing();
    return l && l->closeShown();
}

// Pays at once what the rewarded ad's timer would pay later. An interstitial keeps the base
// reward(), which gives false.
bool Network::grantReward() {
    AdLayer* l = AdLayer::existing();
    auto s = l ? l->shown() : nullptr;
    return s && s->showing && s->reward();
}

bool Network::tapShownAd() {
    AdLayer* l = AdLayer::existing();
    auto s = l ? l->shown() : nullptr;
    return s && s->showing && s->tapped();
}

bool Network::tapBanner() {
    AdLayer* l = AdLayer::existing();
    auto s = l ? l->shownBanner() : nullptr;
    return s && s->tapped();
}

bool Network::adShown() {
    AdLayer* l = AdLayer::existing();
    return l && l->shown() != nullptr;
}

bool Network::bannerShown() {
    AdLayer* l = AdLayer::existing();
    return l && l->bannerShown();
}

} // namespace sdk::ads
