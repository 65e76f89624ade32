// Drawing a resolved look: the whole picture or its changed rectangles, each from what covers
// it up, with sprites, labels, particles and joysticks as SDL copies and geometry.
#include "engine/sdl/scene_renderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/sdl/helper_threads.h"

namespace eng::sdl {

namespace {

constexpr SDL_Color kBars{12, 12, 20, 255};

Uint8 byte(float v) {
    return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

struct Span { // a stretch of the rectangle and the texture stretch shown on it
    float a, b, ta, tb;
};

// The visible part [a, a + len] of the rectangle, its texture scrolled by `offset` and
// wrapping: one piece, or two where the texture wraps round.
int wrappedSpans(float a, float len, float offset, Span out[2]) {
    float t = a + offset;
    t -= std::floor(t);
    if (t + len <= 1 + 1e-5f) {
        out[0] = {a, a + len, t, std::min(1.0f, t + len)};
        return 1;
    }
    float first = 1 - t;
    out[0] = {a, a + first, t, 1};
    out[1] = {a + first, a + len, 0, len - first};
    return 2;
}

} // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, std::string assetDir, HelperThreads* helpers)
    : renderer_(renderer), assetDir_(std::move(assetDir)),
      ownHelpers_(helpers ? nullptr
                          : std::make_unique<HelperThreads>(int(size_t(batchCores())) - 1)),
      helpers_(helpers ? helpers : ownHelpers_.get()) {}

SceneRenderer::~SceneRenderer() {
    if (still_) SDL_DestroyTexture(still_);
    for (auto& [k, t] : sprites_) {
        SDL_DestroyTexture(t.texture);
        SDL_FreeSurface(t.waiting);
    }
    for (auto& [k, list] : texts_)
        for (auto& t : list) {
            SDL_DestroyTexture(t.main.texture);
            SDL_DestroyTexture(t.outer.texture);
        }
}

bool SceneRenderer::render() {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_Rect clip = clipRect();
    stats_.drawn = 0;
    stats_.hidden = 0;
    stats_.pixels = 0;
    // A software GPU pays for every pixel of every layer: what lies under an opaque picture
    // that fills the view (a background) is not drawn at all.
    const size_t cover = look_.hasCamera ? coverFor(clip, 0, items_.size()) : items_.size();
    const size_t base = cover == items_.size() ? 0 : cover;
    stats_.hidden = int(base);
    bool whole = !keeps_ || !kept_ || !look_.hasCamera || frameLook_ != keptFrameLook_ ||
                 keptEngine_ != look_.engine;
    std::vector<Box> damage;
    stillCount_ = 0;
    if (keeps_ && look_.hasCamera) {
        noteShown(base, clip);
        if (!whole) {
            std::unordered_map<long, size_t> before;
            before.reserve(keptShown_.size());
            for (size_t k = 0; k < keptShown_.size(); ++k)
                before.emplace(keptShown_[k].id, k);
            for (Shown& now : shown_)
                if (auto it = before.find(now.id);
                    it != before.end() && keptShown_[it->second].look == now.look)
                    now.steady = keptShown_[it->second].steady + 1;
            whole = !changedBoxes(damage, before);
        }
        stillCount_ = useStill(base, clip);
    }
    bool drew = true;
    if (whole) {
        // Bars only where the picture leaves room: a full-screen clear costs a software GPU
        // dearly.
        bool bare = !look_.hasCamera || clip.x > 0 || clip.y > 0 ||
                    clip.x + clip.w < int(look_.screen.x) || clip.y + clip.h < int(look_.screen.y);
        if (bare) {
            SDL_SetRenderDrawColor(renderer_, kBars.r, kBars.g, kBars.b, kBars.a);
            SDL_RenderClear(renderer_);
        }
        if (look_.hasCamera) drawRegion(clip, base, false, items_.size(), true);
    } else {
        // Only where something changed, each place drawn whole from its bottom layer up.
        for (const Box& b : damage)
            drawRegion(SDL_Rect{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0}, base, true, items_.size(),
                       true);
        drew = !damage.empty();
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (keeps_) {
        std::swap(keptShown_, shown_);
        std::swap(keptBoxes_, shownBoxes_);
        kept_ = true;
        keptFrameLook_ = frameLook_;
        keptEngine_ = look_.engine;
    }
    items_.clear();
    evict();
    stats_.textures = sprites_.size();
    for (auto& [k, list] : texts_)
        stats_.textures += list.size();
    return drew;
}

// The topmost item of [from, to) that hides everything under it inside the clip; none is
// items_.size().
size_t SceneRenderer::coverFor(const SDL_Rect& clip, size_t from, size_t to) {
    for (size_t i = std::min(to, items_.size()); i-- > from;)
        if (covers(items_[i], clip)) return i;
    return items_.size();
}

// Draws items [from, to) inside the clip, from what covers it (else the camera's fill, or
// with `still` the still layers where they reach that high) up. With `cull`, items whose
// boxes miss the clip are passed over (their boxes are in shown_, which starts at `from`).
void SceneRenderer::drawRegion(const SDL_Rect& clip, size_t from, bool cull, size_t to,
                               bool still) {
    const size_t none = items_.size(), cover = coverFor(clip, from, to);
    SDL_RenderSetClipRect(renderer_, &clip);
    size_t start = cover == none ? from : cover;
    if (still && stillCount_ > 0 && (cover == none || cover < from + stillCount_)) {
        SDL_RenderCopy(renderer_, still_, &clip, &clip);
        start = from + stillCount_;
    } else if (cover == none) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, byte(look_.background.r), byte(look_.background.g),
                               byte(look_.background.b), 255);
        SDL_RenderFillRect(renderer_, &clip);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    stats_.pixels += long(clip.w) * clip.h;
    SDL_Rect now = clip;
    for (size_t i = start; i < to; ++i) {
        SDL_Rect own = itemClip(items_[i], clip);
        if (own.w <= 0 || own.h <= 0) continue;
        if (cull) {
            const Shown& s = shown_[i - from];
            bool meets = false;
            for (size_t b = s.first; b < s.first + s.count && !meets; ++b) {
                const Box& x = shownBoxes_[b];
                meets = x.x0 < clip.x + clip.w && x.x1 > clip.x && x.y0 < clip.y + clip.h &&
                        x.y1 > clip.y;
            }
            if (!meets) continue;
        }
        if (!SDL_RectEquals(&own, &now)) SDL_RenderSetClipRect(renderer_, &own), now = own;
        drawItem(items_[i]);
        ++stats_.drawn;
    }
}

void SceneRenderer::drawItem(const Item& item) {
    switch (item.kind) {
    case Kind::Sprite:
        drawSprite(item);
        break;
    case Kind::Text:
        drawText(item);
        break;
    case Kind::Particles:
        drawParticles(item);
        break;
    case Kind::Joystick:
        drawJoystick(item);
        break;
    }
}

void SceneRenderer::quad(Texture& t, const Placement& p, float u0, float u1, float v0, float v1,
                         float x0, float x1, float y0, float y1, bool flipX) {
    if (u1 <= u0 || v1 <= v0) return;
    // Whole texels only: move the rectangle's edges with the rounding so nothing stretches.
    int c0 = int(std::lround(u0 * float(t.w))), c1 = int(std::lround(u1 * float(t.w)));
    int r0 = int(std::lround((1 - v1) * float(t.h))), r1 = int(std::lround((1 - v0) * float(t.h)));
    if (c1 <= c0 || r1 <= r0) return;
    float perU = (x1 - x0) / (u1 - u0), perV = (y1 - y0) / (v1 - v0);
    float nu0 = float(c0) / float(t.w), nu1 = float(c1) / float(t.w);
    float nv1 = 1 - float(r0) / float(t.h), nv0 = 1 - float(r1) / float(t.h);
    x0 += (nu0 - u0) * perU, x1 += (nu1 - u1) * perU;
    y0 += (nv0 - v0) * perV, y1 += (nv1 - v1) * perV;
    if (flipX) std::swap(x0, x1), x0 = -x0, x1 = -x1; // mirrored about the pivot

    float X0 = p.sx * x0, X1 = p.sx * x1;
    float Ya = p.sy * y0, Yb = p.sy * y1;
    float Ylo = std::min(Ya, Yb), Yhi = std::max(Ya, Yb);
    SDL_FRect dst{p.ox + look_.k * X0, p.oy - look_.k * Yhi, look_.k * (X1 - X0),
                  look_.k * (Yhi - Ylo)};
    SDL_Rect src{c0, r0, c1 - c0, r1 - r0};
    if (measuring_) {
        if (p.angle == 0) {
            addBox(dst.x, dst.y, dst.x + dst.w, dst.y + dst.h, 1);
            return;
        }
        // Turned about the origin as the renderer turns it: clockwise on a y-down screen.
        float a = p.angle * kDeg2Rad, c = std::cos(a), s = std::sin(a);
        float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
        for (float x : {dst.x, dst.x + dst.w})
            for (float y : {dst.y, dst.y + dst.h}) {
                float dx = x - p.ox, dy = y - p.oy;
                float X = p.ox + dx * c - dy * s, Y = p.oy + dx * s + dy * c;
                lo[0] = std::min(lo[0], X), hi[0] = std::max(hi[0], X);
                lo[1] = std::min(lo[1], Y), hi[1] = std::max(hi[1], Y);
            }
        addBox(lo[0], lo[1], hi[0], hi[1], 3);
        return;
    }
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (p.sy < 0 ? SDL_FLIP_VERTICAL : 0);
    SDL_FPoint centre{p.ox - dst.x, p.oy - dst.y};
    // Texels that land on pixels one to one look the same either way, but a software GPU
    // samples them far sooner without filtering. The filter belongs to the texture, not to
    // the queued copy: what is queued goes out before it changes.
    bool nearest = p.angle == 0 && dst.w == float(src.w) && dst.h == float(src.h) &&
                   dst.x == std::floor(dst.x) && dst.y == std::floor(dst.y);
    if (nearest != t.nearest) {
        SDL_RenderFlush(renderer_);
        SDL_SetTextureScaleMode(t.texture, nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        t.nearest = nearest;
    }
    if (p.angle == 0 && flip == 0) {
        SDL_RenderCopyF(renderer_, t.texture, &src, &dst);
    } else {
        SDL_RenderCopyExF(renderer_, t.texture, &src, &dst, p.angle, &centre,
                          SDL_RendererFlip(flip));
    }
}

// An opaque sprite, whole, unturned and unmirrored, whose rectangle covers every pixel of
// the clip: nothing drawn before it can show.
bool SceneRenderer::covers(const Item& item, const SDL_Rect& clip, bool known) {
    if (item.kind != Kind::Sprite) return false;
    const Drawable* s = item.component;
    if (byte(s->color.a) != 255 || s->flipX || s->textureOffset.x != 0 || s->textureOffset.y != 0 ||
        s->clip.x > 0 || s->clip.y > 0 || s->clip.x + s->clip.w < 1 || s->clip.y + s->clip.h < 1)
        return false;
    if (known) {
        auto it = sprites_.find(packKey(item.image, item.w, item.h));
        if (it == sprites_.end() || !it->second.texture || !it->second.opaque) return false;
    }
    if (!s->free) { // cut at the safe area: it hides nothing past it
        SDL_Rect own = itemClip(item, clip);
        if (!SDL_RectEquals(&own, &clip)) return false;
    }
    const Placement& p = item.place;
    if (p.angle != 0 || p.sy < 0) return false;
    Vec2 size = s->size;
    if (size.x <= 0 || size.y <= 0) return false;
    float left = p.ox + look_.k * p.sx * (-s->pivot.x * size.x);
    float right = p.ox + look_.k * p.sx * ((1 - s->pivot.x) * size.x);
    float top = p.oy - look_.k * p.sy * ((1 - s->pivot.y) * size.y);
    float bottom = p.oy - look_.k * p.sy * (-s->pivot.y * size.y);
    // A renderer may cut a rectangle to whole pixels (origin and size each towards zero):
    // past the left or top edge it still reaches the far edge; inside, two pixels may go.
    float slackX = left > 0 ? 2 : 0, slackY = top > 0 ? 2 : 0;
    return left <= float(clip.x) && top <= float(clip.y) &&
           right >= float(clip.x + clip.w) + slackX && bottom >= float(clip.y + clip.h) + slackY;
}

void SceneRenderer::drawSprite(const Item& item) {
    const Drawable* s = item.component;
    Texture* t = sprite(item.image, item.w, item.h);
    if (!t) return;
    const Placement& p = item.place;
    SDL_SetTextureColorMod(t->texture, byte(s->color.r), byte(s->color.g), byte(s->color.b));
    SDL_SetTextureAlphaMod(t->texture, byte(s->color.a));
    // Opaque in every pixel it draws (as a cover is): blending would give the same pixels,
    // dearer (a software GPU reads what lies under each pixel). Turned, SDL's own renderer
    // draws other pixels unblended.
    const bool plain = t->opaque && byte(s->color.a) == 255 && p.angle == 0;
    if (plain) SDL_SetTextureBlendMode(t->texture, SDL_BLENDMODE_NONE);
    Vec2 size = s->size;
    Rect c = s->clip;
    float cx0 = std::clamp(c.x, 0.0f, 1.0f), cx1 = std::clamp(c.x + c.w, 0.0f, 1.0f);
    float cy0 = std::clamp(c.y, 0.0f, 1.0f), cy1 = std::clamp(c.y + c.h, 0.0f, 1.0f);
    if (cx1 <= cx0 || cy1 <= cy0) return;
    Span us[2], vs[2];
    int nu = wrappedSpans(cx0, cx1 - cx0, s->textureOffset.x, us);
    int nv = wrappedSpans(cy0, cy1 - cy0, s->textureOffset.y, vs);
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            const Span &u = us[i], &v = vs[j];
            quad(*t, p, u.ta, u.tb, v.ta, v.tb, (u.a - s->pivot.x) * size.x,
                 (u.b - s->pivot.x) * size.x, (v.a - s->pivot.y) * size.y,
                 (v.b - s->pivot.y) * size.y, s->flipX);
        }
    if (plain) SDL_SetTextureBlendMode(t->texture, SDL_BLENDMODE_BLEND);
}

void SceneRenderer::drawText(const Item& item) {
    const Drawable* label = item.component;
    TextTexture* t = text(*label, item.point, item.outline);
    if (!t || !t->main.texture) return;
    const Placement& p = item.place;
    float cap = float(item.point) * fonts_.capRatio();
    float unit = label->fontSize / cap; // local world units per raster pixel
    float w = float(t->main.w) * unit, h = float(t->main.h) * unit;
    float x0 = label->align == "left" ? 0 : label->align == "right" ? -w : -w / 2;
    // The middle of the cap height of the whole block sits on the object's origin.
    float middle = float(t->ascent) - cap / 2 + float(t->lines - 1) * float(t->lineSkip) / 2;
    float y1 = middle * unit, y0 = y1 - h;
    if (t->outer.texture) {
        const Color& oc = label->outlineColor;
        SDL_SetTextureColorMod(t->outer.texture, byte(oc.r), byte(oc.g), byte(oc.b));
        SDL_SetTextureAlphaMod(t->outer.texture, byte(oc.a * label->color.a));
        float o = float(item.outline) * unit;
        quad(t->outer, p, 0, 1, 0, 1, x0 - o, x0 + w + o, y0 - o, y1 + o, false);
    }
    const Color& c = label->color;
    SDL_SetTextureColorMod(t->main.texture, byte(c.r), byte(c.g), byte(c.b));
    SDL_SetTextureAlphaMod(t->main.texture, byte(c.a));
    quad(t->main, p, 0, 1, 0, 1, x0, x0 + w, y0, y1, false);
}

void SceneRenderer::drawParticles(const Item& item) {
    const Drawable& e = *item.component;
    for (size_t i = e.first; i < e.first + e.count; ++i) {
        const Particle& q = look_.particles[i];
        const ShapeRef& ref = shapeRefs_[item.shapes + size_t(q.shape)];
        if (ref.image < 0) continue;
        Texture* t = sprite(ref.image, ref.w, ref.h);
        Placement p;
        Affine m = item.matrix *
                   Affine::trs({q.position.x, q.position.y, 0}, {0, 0, q.rotation}, {1, 1, 1});
        if (!t || !placement(m, p)) continue;
        SDL_SetTextureColorMod(t->texture, byte(q.color.r), byte(q.color.g), byte(q.color.b));
        SDL_SetTextureAlphaMod(t->texture, byte(q.color.a));
        quad(*t, p, 0, 1, 0, 1, -ref.size.x / 2, ref.size.x / 2, -ref.size.y / 2, ref.size.y / 2,
             false);
    }
}

void SceneRenderer::disc(float cx, float cy, float radius, Color color) {
    if (measuring_) {
        addBox(cx - radius, cy - radius, cx + radius, cy + radius, 1);
        return;
    }
    constexpr int kRim = 48;
    SDL_Color c{byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
    SDL_Vertex v[kRim + 1];
    int index[kRim * 3];
    v[0] = {{cx, cy}, c, {0, 0}};
    for (int i = 0; i < kRim; ++i) {
        float a = 2 * kPi * float(i) / kRim;
        v[i + 1] = {{cx + radius * std::cos(a), cy + radius * std::sin(a)}, c, {0, 0}};
        index[i * 3] = 0, index[i * 3 + 1] = 1 + i, index[i * 3 + 2] = 1 + (i + 1) % kRim;
    }
    SDL_RenderGeometry(renderer_, nullptr, v, kRim + 1, index, kRim * 3);
}

void SceneRenderer::drawJoystick(const Item& item) {
    const Drawable* j = item.component;
    Placement p;
    if (!placement(item.matrix, p)) return;
    float s = p.sx * look_.k;
    disc(p.ox, p.oy, (j->radius + j->knobRadius * 0.5f) * s, j->color);
    Vec2 knob = j->knob;
    disc(p.ox + knob.x * s, p.oy - knob.y * s, j->knobRadius * s, j->knobColor);
}

} // namespace eng::sdl
