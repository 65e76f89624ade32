/*
 * Builds the rating popup in front of the camera and closes it. make() creates the object, hides
 * its children for the delay and stores the handle that open() reads; update() counts the delay
 * down and keeps the panel before the camera. The buttons and the back key call RatePopup, not
 * close(), which runs the closing callback.
 */
#include "sdk/rate/popup_panel.h"

#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/sprite.h"
#include "engine/texts.h"
#include "sdk/rate/rate_popup.h"

namespace sdk::rate {

using namespace eng;

namespace {
Handle<PopupPanel> g_panel;
// Over the game and the banner, under a full-screen ad.
constexpr int kOrder = 1050;
const Color kNavy{0.17f, 0.18f, 0.26f, 1};

GameObject& sprite(GameObject& parent, const std::string& name, const std::string& image, Vec3 at,
                   std::optional<Vec2> size, int order) {
    GameObject& o = parent.addChild(name);
    o.setLocalPosition(at);
    auto& s = o.addComponent<SpriteRenderer>();
    s.image = image;
    s.size = size;
    s.sortingOrder = order;
    return o;
}

// The words of `key` in the game's language, shrunk to `width`.
void label(GameObject& parent, const std::string& key, Vec3 at, float size, int order,
           float width) {
    GameObject& o = parent.addChild("Text");
    o.setLocalPosition(at);
    auto& t = o.addComponent<TextLabel>();
    t.text = texts().get(key);
    t.fontSize = fittedFontSize(t.text, size, width);
    t.color = kNavy;
    t.sortingOrder = order;
}

void button(GameObject& parent, const std::string& name, const std::string& key,
            const std::string& image, float x, bool rate) {
    // At x of -1.4 and 1.4 with a width of 2.34, the buttons cover 0.23 to 2.57 on either side, so
    // they neither meet nor leave the box, whose half width is 3.5.
    GameObject& b = sprite(parent, name, image, {x, -1.15f, -0.05f}, Vec2{2.34f, 0.9f}, kOrder + 2);
    auto& box = b.addComponent<BoxCollider>();
    box.size = {2.34f, 0.9f, 0.05f};
    b.addComponent<PopupButton>().rate = rate;
    label(b, key, {0, 0.04f, -0.01f}, 0.34f, kOrder + 3, 2.0f);
}
} // namespace

// A panel that has been closed counts as gone here, even if its object still exists.
PopupPanel* PopupPanel::open() {
    PopupPanel* p = g_panel.get();
    return p && !p->closed_ ? p : nullptr;
}

PopupPanel& PopupPanel::make(double delay, std::function<void()> onClosed) {
    GameObject& root = current().createObject("RatePopup");
    PopupPanel& p = root.addComponent<PopupPanel>();
    p.shownAt_ = delay;
    p.onClosed_ = std::move(onClosed);
    // For the delay to hide anything, created() must already have added the children.
    for (auto& child : root.children())
        child->setActive(delay <= 0);
    // Placed here as well, so the position does not wait for the first update().
    p.place();
    g_panel = Handle<PopupPanel>(&p);
    return p;
}

void PopupPanel::created() {
    GameObject& root = gameObject();
    GameObject& shade = sprite(root, "Shade", "white", {0, 0, 0}, Vec2{40, 40}, kOrder);
    shade.component<SpriteRenderer>().color = {0.17f, 0.18f, 0.26f, 0.45f};
    shade.component<SpriteRenderer>().screenEdge = true;      // shades the whole screen
    shade.addComponent<BoxCollider>().size = {40, 40, 0.05f}; // the game below waits
    GameObject& panel = sprite(root, "Box", "panel", {0, 0, -0.02f}, Vec2{7.0f, 4.4f}, kOrder + 1);
    label(panel, "rate.title", {0, 1.05f, -0.01f}, 0.34f, kOrder + 2, 6.4f);
    label(panel, "rate.line1", {0, 0.35f, -0.01f}, 0.24f, kOrder + 2, 6.4f);
    label(panel, "rate.line2", {0, -0.1f, -0.01f}, 0.24f, kOrder + 2, 6.4f);
    button(panel, "Rate", "rate.rate", "button_wide", -1.4f, true);
    button(panel, "Later", "rate.later", "button_wide_yellow", 1.4f, false);
}

void PopupPanel::update() {
    place();
    // A delay of 0.5 with frames of 0.2 goes 0.3, 0.1, -0.1 and shows in the third; no longer
    // above 0, it does not run again.
    if (shownAt_ > 0 && (shownAt_ -= engine().deltaTime()) <= 0)
        for (auto& child : gameObject().children())
            child->setActive(true);
}

// The back key counts as Later; a closed or unseen panel reports it as not handled.
bool PopupPanel::onBackKey() {
    if (closed_ || !visible()) return false;
    RatePopup::later();
    return true;
}

void PopupPanel::place() {
    if (Camera* cam = engine().mainCamera()) cam->placeInFront(gameObject(), 1.2f);
}

void PopupPanel::close() {
    if (closed_) return;
    // Set before the callback, so a close() from inside it does nothing and open() no longer
    // returns this panel.
    closed_ = true;
    gameObject().destroy();
    if (auto done = std::move(onClosed_)) done();
}

void PopupButton::onPointerUp() {
    if (rate)
        RatePopup::rate();
    else
        RatePopup::later();
}

} // namespace sdk::rate
