/*
 * Takes a banner from its load to the strip on screen. The view holds a shared state that queued
 * events work on; refresh turns its flags into one on-or-off call to the ad layer. Because wanted
 * and loaded are kept apart, show() may come before or after the load. Handlers are copied before
 * they are called, so one may detach itself while it runs.
 */
#include "sdk/ads/banner_view.h"

#include "sdk/ads/ad_layer.h"
#include "sdk/ads/ad_state.h"
#include "sdk/ads/ads_sdk.h"
#include "sdk/ads/network.h"

namespace sdk::ads {

namespace detail {

struct BannerState : AdState, std::enable_shared_from_this<BannerState> {
    BannerEvents events;
    bool wanted = false, top = true;

    void refresh(const std::shared_ptr<AdState>& self) {
        bool on = wanted && loaded && !destroyed;
        // Only showing calls for a layer; hiding makes do with an existing one and is skipped when
        // there is none.
        if (AdLayer* l = on ? &AdLayer::get() : AdLayer::existing()) l->showBanner(self, on, top);
    }
    // The page opens (once the app allows it), the player leaves and comes back.
    bool tapped() override {
        trace("event banner tapped " + unit);
        // The captured pointer stays valid because clickThrough locks the state before it runs
        // this callback.
        clickThrough(shared_from_this(), [this] {
            auto fire = [](const std::function<void()>& f) {
                if (auto copy = f) copy();
            };
            fire(events.opening);
            fire(events.leftApplication);
            fire(events.closed);
        });
        return true;
    }
};

} // namespace detail

namespace {
const char* sizeName(BannerSize s) {
    return s == BannerSize::Smart ? "smart" : "standard";
}
} // namespace

// events refers into the state, so s_ has to stay declared before it in the class: members are
// initialised in that order.
BannerView::BannerView(std::string unit, BannerSize size, BannerPosition position)
    : s_(std::make_shared<detail::BannerState>()), events(s_->events) {
    s_->unit = std::move(unit);
    s_->top = position == BannerPosition::Top;
    detail::trace("banner create " + s_->unit + " " + sizeName(size) + " " +
                  (s_->top ? "top" : "bottom"));
}

BannerView::~BannerView() {
    if (s_->destroyed) return;
    s_->destroyed = true;
    if (AdLayer* l = AdLayer::existing()) l->showBanner(s_, false, s_->top);
}

void BannerView::load(const Request& request) {
    detail::trace("banner load " + s_->unit + " " + request.describe());
    Network::received("banner", s_->unit, request);
    if (s_->destroyed) return;
    // Makes an earlier load's waiting event stale. loaded keeps its value, so a banner on screen
    // stays there while the new load runs.
    ++s_->generation;
    s_->loading = true;
    auto s = s_;
    detail::deliver(s_, Network::loadDelay(), [s] {
        s->loading = false;
        if (Network::fills(s->unit)) {
            s->loaded = true;
            detail::trace("event banner loaded " + s->unit);
            s->refresh(s);
            if (auto f = s->events.loaded) f();
        } else {
            detail::trace("event banner failed " + s->unit);
            if (auto f = s->events.failedToLoad) f("No fill");
        }
    });
}

void BannerView::show() {
    detail::trace("banner show " + s_->unit);
    s_->wanted = true;
    s_->refresh(s_);
}

void BannerView::hide() {
    detail::trace("banner hide " + s_->unit);
    s_->wanted = false;
    s_->refresh(s_);
}

void BannerView::destroy() {
    detail::trace("banner destroy " + s_->unit);
    if (s_->destroyed) return;
    s_->destroyed = true;
    s_->refresh(s_);
}

bool BannerView::isLoaded() const {
    return s_->loaded && !s_->destroyed;
}
bool BannerView::isShown() const {
    return s_->wanted && isLoaded();
}
const std::string& BannerView::unit() const {
    return s_->unit;
}

} // namespace sdk::ads
