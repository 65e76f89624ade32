// Looking at a scene: what the main camera shows, copied out of it (SceneLook), and each
// thing resolved into what to draw, at which raster size, with a digest of its pixels.
#include "engine/sdl/scene_renderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/joystick.h"
#include "engine/particles.h"

namespace eng::sdl {

namespace {

// Folds bytes in one at a time, xor then multiply, so the order of the add calls is part of the
// result. The renderer redraws where digests differ from the last frame's.
struct Digest {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i)
            h = (h ^ b[i]) * 1099511628211ull;
    }
    // Hashes the raw memory of the value: a type that holds pointers would be hashed by address,
    // not by content, so it needs its own overload, as strings have.
    template <class T> void add(const T& v) { bytes(&v, sizeof v); }
    // The length goes in first, so that "ab" then "c" differs from "a" then "bc".
    void add(const std::string& s) {
        add(s.size());
        bytes(s.data(), s.size());
    }
    // Takes just the parts that decide where a flat thing lands on screen. A change in z alone
    // leaves an item's digest as it was, and shows in the frame's digest only if it changes the
    // drawing order.
    void add(const Affine& m) {
        float v[6] = {m.m[0][0], m.m[0][1], m.m[1][0], m.m[1][1], m.t.x, m.t.y};
        bytes(v, sizeof v);
    }
};

} // namespace

void SceneLook::take(Engine& engine, Vec2 screen) {
    size_t used = 0; // drawables are written over, their strings keep their room
    particles.clear();
    shapes.clear();
    this->engine = &engine;
    this->screen = screen;
    Camera* cam = engine.mainCamera();
    // Without a camera, or on a screen under one pixel, the view fields below keep their old
    // values, so readers must test hasCamera first.
    hasCamera = cam != nullptr && screen.x >= 1 && screen.y >= 1;
    if (!hasCamera) return drawables.clear();

    Rect v = cam->viewport(screen);
    float hh = cam->halfHeight(screen), hw = cam->halfWidth(screen);
    Vec3 c = cam->gameObject().position();
    // Pixels per world unit: a viewport 720 pixels high showing a half height of 5 gives 720 / 10
    // = 72.
    k = hh > 0 ? v.h / (2 * hh) : 1;
    // The pixel column of world x = 0, chosen so that the camera lands mid-viewport. With v.x 0,
    // hw 8, c.x 2 and k 72 it is 432, and the camera's own x falls at 432 + 2 * 72 = 576, which is
    // 8 * 72.
    ox = v.x + (hw - c.x) * k;
    oy = screen.y - v.y - (hh - c.y) * k;
    // The camera's viewport counts y from the bottom, SDL from the top: on a screen 800 high, a
    // viewport at 20 and 720 high starts at 800 - 20 - 720 = 60.
    viewport = {v.x, screen.y - v.y - v.h, v.w, v.h};
    Vec2 half = cam->safeHalfSize(screen);
    safe = {ox + k * (c.x - half.x), oy - k * (c.y + half.y), 2 * k * half.x, 2 * k * half.y};
    background = cam->background;

    int sequence = 0;
    engine.forEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        for (auto& comp : o.components()) {
            const Component* cp = comp.get();
            if (!cp->isLive()) continue;
            if (used == drawables.size()) drawables.emplace_back();
            // The slot may hold another kind of thing from the last look, so each branch must set
            // every field its kind is drawn from; the other fields may be stale.
            Drawable& d = drawables[used];
            if (auto* s = dynamic_cast<const SpriteRenderer*>(cp)) {
                d.kind = Kind::Sprite, d.order = s->sortingOrder;
                d.image = s->image, d.color = s->color, d.size = s->drawnSize();
                d.pivot = s->pivot, d.clip = s->clip, d.textureOffset = s->textureOffset;
                d.flipX = s->flipX;
                d.free = s->backdrop || s->screenEdge;
            } else if (auto* t = dynamic_cast<const TextLabel*>(cp)) {
                d.kind = Kind::Text, d.order = t->sortingOrder;
                d.text = t->text, d.align = t->align, d.color = t->color;
                d.fontSize = t->fontSize, d.outline = t->outline, d.outlineColor = t->outlineColor;
                d.free = t->backdrop || t->screenEdge;
            } else if (auto* p = dynamic_cast<const ParticleEffect*>(cp)) {
                d.kind = Kind::Particles, d.order = p->sortingOrder;
                d.free = false;
                // Zeroed before the test, or a stopped effect would keep the range of whatever
                // used the slot before. A count of 0 makes resolveParticles drop it.
                d.count = d.kinds = 0;
                if (p->isPlaying() && !p->shapes.empty()) {
                    d.seed = p->seed(), d.time = p->playTime();
                    std::vector<Particle> list = particlesAt(*p, d.seed, d.time);
                    // Ranges are kept as indices, since both vectors may move their contents as
                    // later effects add to them.
                    d.first = particles.size(), d.count = list.size();
                    particles.insert(particles.end(), list.begin(), list.end());
                    d.shapes = shapes.size(), d.kinds = p->shapes.size();
                    for (const std::string& shape : p->shapes) {
                        // A particle is p->size wide and as high as its picture's proportions ask:
                        // size 0.5 with a 200 by 100 picture gives 0.5 by 0.25. A picture of no
                        // width gives a square.
                        Vec2 natural = engine.sprites().naturalSize(shape);
                        shapes.push_back(
                            {shape,
                             {p->size, natural.x > 0 ? p->size * natural.y / natural.x : p->size}});
                    }
                }
            } else if (auto* j = dynamic_cast<const VirtualJoystick*>(cp)) {
                d.kind = Kind::Joystick, d.order = j->sortingOrder;
                d.free = false;
                d.knob = j->knob(), d.radius = j->radius, d.knobRadius = j->knobRadius;
                d.color = j->color, d.knobColor = j->knobColor;
            } else {
                // The slot is not counted as used, so the next drawable component takes it.
                continue;
            }
            d.matrix = o.worldMatrix();
            d.z = d.matrix.t.z;
            d.sequence = sequence++;
            d.serial = cp->serial();
            ++used;
        }
    });
    // Cuts off what a longer last look left behind, which would otherwise be drawn again.
    drawables.resize(used);
}

// Splits the matrix into a turn, a positive x scale and a signed y scale; shear is lost. A mirror
// in x comes out as a half turn with negative sy: a = -1, d = 1 gives sx 1, sy -1 and 180 degrees
// either way. On false, p is only partly filled.
bool SceneRenderer::placement(const Affine& m, Placement& p) const {
    float a = m.m[0][0], b = m.m[1][0], c = m.m[0][1], d = m.m[1][1];
    p.sx = std::hypot(a, b);
    if (p.sx < 1e-6f) return false;
    p.sy = (a * d - b * c) / p.sx; // negative: mirrored
    if (std::fabs(p.sy) < 1e-6f) return false;
    // The world turns anticlockwise; SDL's angle turns clockwise on a y-down screen.
    p.angle = -std::atan2(b, a) * kRad2Deg;
    // Covering, unblended copies and unfiltered sampling all ask for an angle of exactly 0, so
    // rounding noise must not count as a turn.
    if (std::fabs(p.angle) < 1e-3f) p.angle = 0;
    p.ox = look_.ox + look_.k * m.t.x;
    p.oy = look_.oy - look_.k * m.t.y;
    return true;
}

// Tests a circle about the origin that reaches the farthest corner, so the turn need not be known.
// It may pass something just outside the view but rejects nothing that would show.
bool SceneRenderer::visible(const Placement& p, float x0, float x1, float y0, float y1) const {
    float rx = std::max(std::fabs(x0), std::fabs(x1)) * p.sx;
    float ry = std::max(std::fabs(y0), std::fabs(y1)) * std::fabs(p.sy);
    float r = look_.k * std::sqrt(rx * rx + ry * ry);
    return p.ox + r >= look_.viewport.x && p.ox - r <= look_.viewport.x + look_.viewport.w &&
           p.oy + r >= look_.viewport.y && p.oy - r <= look_.viewport.y + look_.viewport.h;
}

// Whether the rectangle, where the matrix puts it, meets the view.
bool SceneRenderer::inView(const Affine& m, float x0, float x1, float y0, float y1) const {
    // Grows a box round the four transformed corners, starting inside out so that the first corner
    // sets every side. It is tighter than the circle in visible, and merely touching the view's
    // edge does not count.
    float left = INFINITY, right = -INFINITY, top = INFINITY, bottom = -INFINITY;
    for (Vec2 corner : {Vec2{x0, y0}, Vec2{x1, y0}, Vec2{x0, y1}, Vec2{x1, y1}}) {
        Vec3 at = m.apply({corner.x, corner.y, 0});
        float x = look_.ox + look_.k * at.x, y = look_.oy - look_.k * at.y;
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
    }
    return right > look_.viewport.x && left < look_.viewport.x + look_.viewport.w &&
           bottom > look_.viewport.y && top < look_.viewport.y + look_.viewport.h;
}

// Turns the look into sorted items ready for render and returns a digest of the whole picture.
// Items that prove undrawable are left out of both.
uint64_t SceneRenderer::resolve(Log* log) {
    log_ = log;
    ++frame_;
    items_.clear();
    shapeRefs_.clear();
    misses_.clear();
    Digest digest;
    digest.add(look_.screen);
    if (!look_.hasCamera) return digest.h;

    digest.add(look_.background);
    digest.add(look_.viewport);
    digest.add(look_.safe);
    digest.add(look_.ox);
    digest.add(look_.oy);
    digest.add(look_.k);

    // Taken before any item is added: render compares it with the last frame's and redraws
    // everything if the view itself changed.
    frameLook_ = digest.h;

    // Items point into look_.drawables, so the look must stay untouched until render has used
    // them.
    for (const Drawable& d : look_.drawables)
        items_.push_back(Item{d.kind, &d, d.order, d.z, d.sequence, d.matrix});
    // Sequence numbers are unique within a look, so no two items tie and the unstable sort still
    // gives the same order each time.
    std::sort(items_.begin(), items_.end(), drawnBefore<Item>);
    for (Item& item : items_) {
        switch (item.kind) {
        case Kind::Sprite:
            resolveSprite(item);
            break;
        case Kind::Text:
            resolveText(item);
            break;
        case Kind::Particles:
            resolveParticles(item);
            break;
        case Kind::Joystick: {
            const Drawable* j = item.component;
            Digest d;
            d.add(int(Kind::Joystick));
            d.add(item.matrix);
            d.add(j->knob);
            d.add(j->radius);
            d.add(j->knobRadius);
            d.add(j->color);
            d.add(j->knobColor);
            item.look = d.h;
            break;
        }
        }
        // Added in drawing order, so two items that swap places change the digest even if neither
        // changed itself.
        if (item.component) digest.add(item.look);
    }
    // Done after the loop. The shape references of dropped items stay, so the indices held by the
    // others remain right.
    std::erase_if(items_, [](const Item& i) { return i.component == nullptr; });
    if (!rasterizeHidden_) skipHidden();
    rasterizeMisses();
    return digest.h;
}

// Rasterises only what lies above the topmost opaque picture that fills the view: from the
// topmost picture that would, if opaque, down to it; then, if it is not, below it in turn.
void SceneRenderer::skipHidden() {
    SDL_Rect clip = clipRect();
    // Forgets what resolving asked for; only the layers reached below are asked for again.
    misses_.clear();
    // With six items of which 1 and 4 would cover, the first round asks for 4 and 5. If 4 proves
    // opaque it ends there; if not, the next round asks for 1 to 3. Each round lowers top, so the
    // loop ends.
    for (size_t top = items_.size(); top > 0;) {
        size_t from = top;
        // Passing false leaves out the texture's opacity, which is not known before it is
        // rasterised.
        while (from > 0 && !covers(items_[from - 1], clip, false))
            --from;
        bool candidate = from > 0;
        if (candidate) --from;
        for (size_t i = from; i < top; ++i) {
            const Item& item = items_[i];
            if (item.kind == Kind::Sprite) want(item.image, item.w, item.h);
            if (item.kind == Kind::Particles)
                for (size_t k = 0; k < item.component->kinds; ++k) {
                    const ShapeRef& ref = shapeRefs_[item.shapes + k];
                    if (ref.image >= 0) want(ref.image, ref.w, ref.h);
                }
        }
        rasterizeMisses();
        // Asked again now that the pixels have been made, so that a see-through picture does not
        // end the search.
        if (!candidate || covers(items_[from], clip)) return;
        top = from;
    }
}

SDL_Rect SceneRenderer::clipRect() const {
    return {int(std::lround(look_.viewport.x)), int(std::lround(look_.viewport.y)),
            int(std::lround(look_.viewport.w)), int(std::lround(look_.viewport.h))};
}

// Where the item may draw inside `clip`: all of it for a backdrop or what follows the screen's
// edges, else only its safe area (empty when they do not meet).
SDL_Rect SceneRenderer::itemClip(const Item& item, const SDL_Rect& clip) const {
    if (item.component->free) return clip;
    int x0 = int(std::lround(look_.safe.x)), y0 = int(std::lround(look_.safe.y));
    // Edges are rounded, not the width: x 10.4 and w 20.4 give edges 10 and 31, so neighbouring
    // areas meet without a gap.
    int x1 = int(std::lround(look_.safe.x + look_.safe.w));
    int y1 = int(std::lround(look_.safe.y + look_.safe.h));
    x0 = std::max(x0, clip.x), y0 = std::max(y0, clip.y);
    x1 = std::min(x1, clip.x + clip.w), y1 = std::min(y1, clip.y + clip.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void SceneRenderer::resolveSprite(Item& item) {
    const Drawable* s = item.component;
    item.component = nullptr; // until it proves drawable
    Placement& p = item.place;
    if (s->image.empty() || s->color.a <= 0 || !placement(item.matrix, p)) return;
    Vec2 size = s->size;
    // The rectangle in local units with the pivot at 0: size 2 and pivot 0.5 give -1 to 1.
    float x0 = -s->pivot.x * size.x, y0 = -s->pivot.y * size.y;
    float x1 = x0 + size.x, y1 = y0 + size.y;
    // Mirrors about the pivot and keeps x0 below x1: -1 to 3 becomes -3 to 1.
    if (s->flipX) std::swap(x0, x1), x0 = -x0, x1 = -x1;
    if (!visible(p, x0, x1, y0, y1)) return;
    // With rasterizeNearby_ set, sprites that pass only the looser circle test are kept, so their
    // textures are asked for before they come into view.
    if (!rasterizeNearby_ && !inView(item.matrix, x0, x1, y0, y1)) return;
    float wf = std::fabs(size.x) * p.sx * look_.k, hf = std::fabs(size.y * p.sy) * look_.k;
    if (wf < 0.5f || hf < 0.5f) return;
    int id = imageId(s->image);
    if (!loadImage(id)) return;
    auto [w, h] = rasterSize(s->serial, wf, hf, false);
    item.image = id, item.w = w, item.h = h;
    item.component = s;
    want(id, w, h);
    // Must hold everything drawSprite draws from: a field left out could change without its place
    // being redrawn.
    Digest d;
    d.add(int(Kind::Sprite));
    d.add(item.matrix);
    d.add(id), d.add(w), d.add(h);
    d.add(size), d.add(s->pivot), d.add(s->clip), d.add(s->textureOffset), d.add(s->flipX);
    d.add(s->color), d.add(s->free);
    item.look = d.h;
}

void SceneRenderer::resolveText(Item& item) {
    const Drawable* t = item.component;
    item.component = nullptr;
    Placement& p = item.place;
    if (t->text.empty() || t->fontSize <= 0 || t->color.a <= 0 || !placement(item.matrix, p))
        return;
    if (!fonts_.ready(log_)) return;
    // The font size is the height of capitals in world units: 0.5 at scale 1 and 72 pixels per
    // unit makes 36 pixels. Dividing by capRatio turns that into a point size.
    float cap = t->fontSize * std::fabs(p.sy) * look_.k;
    if (cap < 1) return;
    auto [point, unused] = rasterSize(t->serial, cap / fonts_.capRatio(), 1, false);
    (void)unused;
    // A capped label keeps its size on screen, as drawText works out its scale from the point size
    // actually used; it is only less sharp.
    point = std::min(point, 1000);
    item.point = point;
    item.outline = 0;
    // Converts the outline from world units to raster pixels, at least one: 0.05 on a font size of
    // 0.5, at point 40 and ratio 0.7, is 0.05 * 28 / 0.5 = 2.8, so 3.
    if (t->outline > 0 && t->outlineColor.a > 0)
        item.outline =
            std::max(1, int(std::lround(t->outline * point * fonts_.capRatio() / t->fontSize)));
    item.component = t;
    Digest d;
    d.add(int(Kind::Text));
    d.add(item.matrix);
    d.add(t->text), d.add(t->align), d.add(point), d.add(item.outline);
    d.add(t->fontSize), d.add(t->color), d.add(t->outlineColor), d.add(t->free);
    item.look = d.h;
}

// Only the emitter's matrix is checked here, not whether the burst is in view; drawParticles
// places each particle itself.
void SceneRenderer::resolveParticles(Item& item) {
    const Drawable* e = item.component;
    item.component = nullptr;
    Placement& p = item.place;
    if (e->count == 0 || !placement(item.matrix, p)) return; // not playing, or nothing left
    item.shapes = shapeRefs_.size();
    for (size_t i = e->shapes; i < e->shapes + e->kinds; ++i) {
        int id = imageId(look_.shapes[i].image);
        Vec2 size = look_.shapes[i].size;
        // A picture that fails to load still gets an entry, marked -1, because each particle's
        // shape number counts from item.shapes; skipping one would shift the rest.
        ShapeRef ref{loadImage(id) ? id : -1, 0, 0, size};
        if (ref.image >= 0) {
            // Particles are small and many: coarse sizes are shared by every burst.
            std::tie(ref.w, ref.h) =
                rasterSize(0, size.x * p.sx * look_.k, std::fabs(size.y * p.sy) * look_.k, true);
            want(id, ref.w, ref.h);
        }
        shapeRefs_.push_back(ref);
    }
    item.component = e;
    Digest d;
    d.add(int(Kind::Particles));
    d.add(item.matrix);
    d.add(e->seed);
    d.add(e->time);
    // What is drawn, not only when: settings may change while it plays.
    for (size_t i = e->first; i < e->first + e->count; ++i) {
        const Particle& q = look_.particles[i];
        d.add(q.position), d.add(q.rotation), d.add(q.color), d.add(q.shape);
    }
    for (size_t i = item.shapes; i < shapeRefs_.size(); ++i) {
        d.add(shapeRefs_[i].image), d.add(shapeRefs_[i].w), d.add(shapeRefs_[i].h);
        d.add(shapeRefs_[i].size);
    }
    item.look = d.h;
}

} // namespace eng::sdl
