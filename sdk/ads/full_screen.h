/*
 * Takes a full-screen ad from loaded to showing to used up, for either state type. Showing and
 * closing change the flags at once and queue their event through deliver, so handlers run later
 * and see the new state. The queued lambdas hold raw pointers: deliver keeps the state locked
 * while an event runs, and a strong reference would keep a dropped ad alive.
 */
#pragma once
// Internal: loading, showing and destroying, shared by the two full-screen ad kinds.
#include <memory>
#include <string>

#include "sdk/ads/ad_layer.h"
#include "sdk/ads/ad_state.h"
#include "sdk/ads/ads_sdk.h"
#include "sdk/ads/network.h"
#include "sdk/ads/request.h"

namespace sdk::ads::detail {

template <class F, class... A> void fire(const F& handler, const A&... args) {
    if (auto copy = handler) copy(args...); // the handler may detach itself
}

template <class State>
void loadFullScreen(const std::shared_ptr<State>& s, const std::string& kind,
                    const Request& request) {
    trace(kind + " load " + s->unit + " " + request.describe());
    Network::received(kind, s->unit, request);
    // A destroyed ad still has its request recorded, but it cannot load again.
    if (s->destroyed) return;
    // Must come before deliver, which notes the number. Events queued earlier go stale too, so a
    // load made before the closed event arrives silences it.
    ++s->generation;
    s->loading = true;
    s->loaded = false;
    State* raw = s.get();
    deliver(s, Network::loadDelay(), [raw, kind] {
        raw->loading = false;
        if (Network::fills(raw->unit)) {
            raw->loaded = true;
            trace("event " + kind + " loaded " + raw->unit);
            fire(raw->events.loaded);
        } else {
            trace("event " + kind + " failed " + raw->unit);
            fire(raw->events.failedToLoad, std::string("No fill"));
        }
    });
}

// Puts the panel up; false when the ad was not ready.
template <class State>
bool showFullScreen(const std::shared_ptr<State>& s, const std::string& kind) {
    bool ready = s->loaded && !s->destroyed && !s->showing;
    trace(kind + " show " + s->unit + (ready ? "" : " not-loaded"));
    if (!ready) return false;
    s->loaded = false; // used up
    s->showing = true;
    ++s->showSerial;
    AdLayer::get().showFullScreen(s);
    State* raw = s.get();
    deliver(s, 0, [raw, kind] {
        trace("event " + kind + " opened " + raw->unit);
        fire(raw->events.opening);
    });
    return true;
}

template <class State>
void closeFullScreen(const std::shared_ptr<State>& s, const std::string& kind) {
    s->showing = false;
    State* raw = s.get();
    deliver(s, 0, [raw, kind] {
        trace("event " + kind + " closed " + raw->unit);
        fire(raw->events.closed);
    });
}

template <class State> void destroyFullScreen(const std::shared_ptr<State>& s) {
    if (s->destroyed) return;
    // From here deliver drops what is still queued, so an ad destroyed while showing reports no
    // close.
    s->destroyed = true;
    if (s->showing)
        if (AdLayer* l = AdLayer::existing()) l->hideFullScreen(s.get());
    s->showing = false;
}

} // namespace sdk::ads::detail
