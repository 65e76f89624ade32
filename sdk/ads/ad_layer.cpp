/*
 * Builds the ad objects once under a root that survives scene loads, then fits them to the main
 * camera and runs the queued events that are due, each frame. Showing and hiding only switch these
 * parts on and off, and a full-screen ad also stops and restarts the game's clock. Ads are held
 * weakly, so one that its owner has released counts as not shown. Taps and the close button go
 * through existing(), which never creates a layer.
 */
#include "sdk/ads/ad_layer.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/sprite.h"
#include "engine/texts.h"

namespace sdk::ads {

using namespace eng;

namespace {
Handle<AdLayer> g_layer;

// In front of every scene: drawn last, and the first thing the camera's ray meets.
constexpr int kBannerOrder = 1000, kFullOrder = 1100;
constexpr float kBannerHeight = 0.8f, kCloseSize = 0.8f;
// A little wider than the picture (the renderer clips it there), so that no column of the scene
// shows beside an ad where the picture's edge falls between pixels.
constexpr float kBleed = 0.05f;
constexpr float kNoteSize = 0.32f, kNoteWidth = 11.5f;
} // namespace

// A layer that is gone or marked for removal is replaced by a new one in the current engine.
AdLayer& AdLayer::get() {
    if (AdLayer* l = existing()) return *l;
    GameObject& root = current().createObject("AdLayer");
    root.keepAcrossLoads();
    AdLayer& layer = root.addComponent<AdLayer>();
    g_layer = Handle<AdLayer>(&layer);
    return layer;
}

AdLayer* AdLayer::existing() {
    AdLayer* l = g_layer.get();
    return l && !l->removed() && !l->gameObject().destroyed() ? l : nullptr;
}

// Parts start inactive, so nothing shows until an ad asks for it.
GameObject& AdLayer::part(const std::string& name, GameObject& parent) {
    GameObject& o = parent.addChild(name);
    o.setActive(false);
    return o;
}

void AdLayer::created() {
    GameObject& root = gameObject();
    GameObject& banner = part("AdBanner", root);
    auto& strip = banner.addComponent<SpriteRenderer>();
    strip.image = "ad_banner";
    strip.sortingOrder = kBannerOrder;
    strip.screenEdge = true; // the screen's own edge, past the safe area
    banner.addComponent<BoxCollider>();
    banner.addComponent<AdTap>().banner = true;

    GameObject& full = part("AdFull", root);
    auto& panel = full.addComponent<SpriteRenderer>();
    panel.image = "ad_full";
    panel.sortingOrder = kFullOrder;
    panel.screenEdge = true;
    full.addComponent<BoxCollider>(); // swallows every touch meant for the game below
    full.addComponent<AdTap>();

    GameObject& close = full.addChild("AdClose");
    // Nearer the camera than the panel, so a touch on the button meets its collider first. The
    // drawing order agrees: panel 1100, note 1101, button 1102.
    close.setLocalPosition({0, 0, -0.1f});
    auto& x = close.addComponent<SpriteRenderer>();
    x.image = "close_button";
    x.size = Vec2{kCloseSize, kCloseSize};
    x.sortingOrder = kFullOrder + 2;
    x.screenEdge = true;
    auto& box = close.addComponent<BoxCollider>();
    box.size = {kCloseSize, kCloseSize, 0.05f};
    close.addComponent<CloseButton>();

    GameObject& note = full.addChild("AdNote");
    note.setLocalPosition({0, 0, -0.1f});
    auto& label = note.addComponent<TextLabel>();
    label.sortingOrder = kFullOrder + 1;
    label.screenEdge = true;
    label.fontSize = kNoteSize;
    label.color = {1, 1, 1, 1};
    label.outline = 0.04f;
    label.outlineColor = {0.17f, 0.18f, 0.26f, 1};
    note.setActive(false);

    banner_ = banner.handle();
    full_ = full.handle();
    close_ = close.handle();
    note_ = note.handle();
}

// A negative delay counts as none. order_ numbers the events so that those due at the same moment
// run as they were queued.
void AdLayer::later(double delay, std::function<void()> event) {
    pending_.push_back({engine().realTime() + std::max(0.0, delay), order_++, std::move(event)});
}

void AdLayer::update() {
    place();
    const double now = engine().realTime() + 1e-9;
    // Due events leave pending_ before any of them runs, because an event may call later(), which
    // would upset a loop over pending_.
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->at <= now) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        return a.at != b.at ? a.at < b.at : a.order < b.order;
    });
    // Events queued by these events wait for the next frame.
    for (Pending& p : due)
        engine().guarded(this, "ad event", p.event);
}

// Follows whichever camera the scene has, whatever its aspect.
void AdLayer::place() {
    Camera* cam = engine().mainCamera();
    // Without a camera the parts stay where they were last placed.
    if (!cam) return;
    cam->placeInFront(gameObject(), 1);
    float hw = cam->halfWidth(engine().screenSize()), hh = cam->halfHeight(engine().screenSize());
    if (GameObject* b = banner_.get()) {
        // With hh = 5 the strip's centre is at 4.6 or -4.6, flush with the edge. Its z of 0.02
        // puts it behind the full-screen panel at 0.
        b->setLocalPosition(
            {0, bannerTop_ ? hh - kBannerHeight / 2 : -hh + kBannerHeight / 2, 0.02f});
        // With hw = 8 the picture is 16.1 wide, while the collider keeps to the visible 16.
        b->component<SpriteRenderer>().size = Vec2{2 * (hw + kBleed), kBannerHeight};
        b->component<BoxCollider>().size = {2 * hw, kBannerHeight, 0.05f};
    }
    if (GameObject* f = full_.get()) {
        f->setLocalPosition({0, 0, 0});
        f->component<SpriteRenderer>().size = Vec2{2 * (hw + kBleed), 2 * (hh + kBleed)};
        f->component<BoxCollider>().size = {2 * hw, 2 * hh, 0.05f};
    }
    // The button is 0.8 wide and centred 0.6 in from both edges, which leaves a margin of 0.2.
    if (GameObject* x = close_.get()) x->setLocalPosition({hw - 0.6f, hh - 0.6f, -0.1f});
    if (GameObject* n = note_.get()) n->setLocalPosition({0, -hh + 0.7f, -0.1f});
}

// Switching on takes the strip over from any earlier owner, whose later "off" is then ignored.
void AdLayer::showBanner(const std::shared_ptr<detail::AdState>& owner, bool on, bool top) {
    if (on) {
        bannerOwner_ = owner;
        bannerTop_ = top;
    } else if (bannerOwner_.lock() != owner) {
        return;
    } else {
        bannerOwner_.reset();
    }
    // Placed before it is switched on, so the strip doesn't appear at an old edge or size.
    place();
    banner_->setActive(on);
}

bool AdLayer::bannerShown() const {
    GameObject* b = banner_.get();
    return b && b->activeSelf();
}

std::shared_ptr<detail::AdState> AdLayer::shownBanner() const {
    return bannerShown() ? bannerOwner_.lock() : nullptr;
}

void AdLayer::showFullScreen(const std::shared_ptr<detail::FullScreenState>& ad) {
    shown_ = ad;
    place();
    // Clears away the previous ad's note, so setNote has to be called after this.
    note_->setActive(false);
    full_->setActive(true);
    // An advert is a screen of its own: the game waits behind it, as on a phone.
    engine().stopClock("advert");
}

void AdLayer::hideFullScreen(const detail::FullScreenState* ad) {
    auto s = shown_.lock();
    // A null `ad` hides whichever one is shown; otherwise a late call from another ad changes
    // nothing.
    if (ad && s.get() != ad) return;
    shown_.reset();
    if (GameObject* f = full_.get()) f->setActive(false);
    engine().startClock("advert");
}

bool AdLayer::closeShown() {
    auto s = shown_.lock();
    if (!s || !s->showing) return false;
    // Hidden before the ad is told, so a new ad shown from closedByPlayer is not hidden again. `s`
    // keeps the ad alive through that call.
    hideFullScreen(s.get());
    s->closedByPlayer();
    return true;
}

// An empty text hides the note. The size is worked out from kNoteSize each time, so a short note
// after a long one is full size again.
void AdLayer::setNote(const std::string& text) {
    GameObject& n = note_.deref();
    auto& label = n.component<TextLabel>();
    label.text = text;
    label.fontSize = fittedFontSize(text, kNoteSize, kNoteWidth); // a long language's note shrinks
    n.setActive(!text.empty());
}

bool AdLayer::onBackKey() {
    return closeShown();
}

void AdTap::onPointerUp() {
    AdLayer* l = AdLayer::existing();
    if (!l) return;
    if (banner) {
        // Null when the strip is hidden or its owner is gone, and the tap is then dropped.
        if (auto s = l->shownBanner()) s->tapped();
    } else if (auto s = l->shown(); s && s->showing) {
        s->tapped();
    }
}

void CloseButton::onPointerUp() {
    if (AdLayer* l = AdLayer::existing()) l->closeShown();
}

} // namespace sdk::ads
