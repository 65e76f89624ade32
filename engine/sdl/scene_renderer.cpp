#include "engine/sdl/scene_renderer.h"

#include <SDL2/SDL.h>

#include "engine/file_io.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/joystick.h"
#include "engine/particles.h"
#include "engine/sdl/helper_threads.h"
#include "engine/sdl/svg_image.h"

namespace eng::sdl {

namespace {

constexpr int kMaxRaster = 4096;
constexpr long kSettleFrames = 20;   // a size unchanged this long is rasterised exactly
constexpr long kUnusedFrames = 600;  // textures not drawn for this long are let go
constexpr long kBandPixels = 100000; // a picture this big is rasterised in bands
constexpr long kSteadyFrames = 10;   // layers unchanged this long are drawn once, as one
constexpr SDL_Color kBars{12, 12, 20, 255};
constexpr int kStillStep = 256; // the still layer's texture grows in steps of this

int roundUp(int n, int step) {
    return (n + step - 1) / step * step;
}

// Cores that rasterise a look's images; their count cuts a big picture into bands.
size_t rasterCores() {
    return size_t(batchCores());
}

uint64_t packKey(int image, int w, int h) {
    return (uint64_t(uint32_t(image)) << 32) | (uint64_t(uint32_t(w) & 0xFFFF) << 16) |
           uint64_t(uint32_t(h) & 0xFFFF);
}

// The next rung of a ladder with eight steps an octave: about 9% apart.
int coarse(float x) {
    if (x <= 8) return std::max(1, int(std::ceil(x)));
    return std::min(kMaxRaster, int(std::ceil(std::exp2(std::ceil(std::log2(x) * 8) / 8))));
}

int exact(float x) {
    return std::clamp(int(std::lround(x)), 1, kMaxRaster);
}

Uint8 byte(float v) {
    return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

struct Digest {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i)
            h = (h ^ b[i]) * 1099511628211ull;
    }
    template <class T> void add(const T& v) { bytes(&v, sizeof v); }
    void add(const std::string& s) {
        add(s.size());
        bytes(s.data(), s.size());
    }
    void add(const Affine& m) {
        float v[6] = {m.m[0][0], m.m[0][1], m.m[1][0], m.m[1][1], m.t.x, m.t.y};
        bytes(v, sizeof v);
    }
};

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

// True when no pixel of rows [first, end) lets anything behind it show through.
bool opaque(SDL_Surface* s, int first, int end) {
    const Uint32 amask = s->format->Amask;
    if (amask == 0) return true;
    if (s->format->BytesPerPixel != 4 || SDL_MUSTLOCK(s)) return false;
    for (int y = first; y < end; ++y) {
        auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                    ptrdiff_t(y) * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] & amask) != amask) return false;
    }
    return true;
}

} // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, std::string assetDir,
                             HelperThreads* helpers)
    : renderer_(renderer), assetDir_(std::move(assetDir)),
      ownHelpers_(helpers ? nullptr : std::make_unique<HelperThreads>(int(rasterCores()) - 1)),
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

// ---------------------------------------------------------------------------- looking

bool SceneRenderer::placement(const Affine& m, Placement& p) const {
    float a = m.m[0][0], b = m.m[1][0], c = m.m[0][1], d = m.m[1][1];
    p.sx = std::hypot(a, b);
    if (p.sx < 1e-6f) return false;
    p.sy = (a * d - b * c) / p.sx; // negative: mirrored
    if (std::fabs(p.sy) < 1e-6f) return false;
    // The world turns anticlockwise; SDL's angle turns clockwise on a y-down screen.
    p.angle = -std::atan2(b, a) * kRad2Deg;
    if (std::fabs(p.angle) < 1e-3f) p.angle = 0;
    p.ox = look_.ox + look_.k * m.t.x;
    p.oy = look_.oy - look_.k * m.t.y;
    return true;
}

bool SceneRenderer::visible(const Placement& p, float x0, float x1, float y0, float y1) const {
    float rx = std::max(std::fabs(x0), std::fabs(x1)) * p.sx;
    float ry = std::max(std::fabs(y0), std::fabs(y1)) * std::fabs(p.sy);
    float r = look_.k * std::sqrt(rx * rx + ry * ry);
    return p.ox + r >= look_.viewport.x && p.ox - r <= look_.viewport.x + look_.viewport.w &&
           p.oy + r >= look_.viewport.y && p.oy - r <= look_.viewport.y + look_.viewport.h;
}

// Whether the rectangle, where the matrix puts it, meets the view.
bool SceneRenderer::inView(const Affine& m, float x0, float x1, float y0, float y1) const {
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

std::pair<int, int> SceneRenderer::rasterSize(long serial, float w, float h, bool alwaysCoarse) {
    if (alwaysCoarse) return {coarse(w), coarse(h)};
    int ew = exact(w), eh = exact(h);
    auto [it, fresh] = tracks_.try_emplace(serial);
    Track& t = it->second;
    t.seen = frame_;
    if (fresh) {
        t.a = ew, t.b = eh;
    } else if (t.a != ew || t.b != eh) {
        t.a = ew, t.b = eh, t.changed = frame_;
    }
    if (frame_ - t.changed < kSettleFrames) return {coarse(w), coarse(h)};
    return {ew, eh};
}

void SceneLook::take(Engine& engine, Vec2 screen) {
    size_t used = 0; // drawables are written over, their strings keep their room
    particles.clear();
    shapes.clear();
    this->engine = &engine;
    this->screen = screen;
    Camera* cam = engine.mainCamera();
    hasCamera = cam != nullptr && screen.x >= 1 && screen.y >= 1;
    if (!hasCamera) return drawables.clear();

    Rect v = cam->viewport(screen);
    float hh = cam->orthographicSize, hw = cam->halfWidth(screen);
    Vec3 c = cam->gameObject().position();
    k = hh > 0 ? v.h / (2 * hh) : 1;
    ox = v.x + (hw - c.x) * k;
    oy = screen.y - v.y - (hh - c.y) * k;
    viewport = {v.x, screen.y - v.y - v.h, v.w, v.h};
    background = cam->background;

    int sequence = 0;
    engine.forEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        for (auto& comp : o.components()) {
            const Component* cp = comp.get();
            if (!cp->isLive()) continue;
            if (used == drawables.size()) drawables.emplace_back();
            Drawable& d = drawables[used];
            if (auto* s = dynamic_cast<const SpriteRenderer*>(cp)) {
                d.kind = Kind::Sprite, d.order = s->sortingOrder;
                d.image = s->image, d.color = s->color, d.size = s->drawnSize();
                d.pivot = s->pivot, d.clip = s->clip, d.textureOffset = s->textureOffset;
                d.flipX = s->flipX;
            } else if (auto* t = dynamic_cast<const TextLabel*>(cp)) {
                d.kind = Kind::Text, d.order = t->sortingOrder;
                d.text = t->text, d.align = t->align, d.color = t->color;
                d.fontSize = t->fontSize, d.outline = t->outline, d.outlineColor = t->outlineColor;
            } else if (auto* p = dynamic_cast<const ParticleEffect*>(cp)) {
                d.kind = Kind::Particles, d.order = p->sortingOrder;
                d.count = d.kinds = 0;
                if (p->isPlaying() && !p->shapes.empty()) {
                    d.seed = p->seed(), d.time = p->playTime();
                    std::vector<Particle> list = particlesAt(*p, d.seed, d.time);
                    d.first = particles.size(), d.count = list.size();
                    particles.insert(particles.end(), list.begin(), list.end());
                    d.shapes = shapes.size(), d.kinds = p->shapes.size();
                    for (const std::string& shape : p->shapes) {
                        Vec2 natural = engine.sprites().naturalSize(shape);
                        shapes.push_back(
                            {shape,
                             {p->size, natural.x > 0 ? p->size * natural.y / natural.x : p->size}});
                    }
                }
            } else if (auto* j = dynamic_cast<const VirtualJoystick*>(cp)) {
                d.kind = Kind::Joystick, d.order = j->sortingOrder;
                d.knob = j->knob(), d.radius = j->radius, d.knobRadius = j->knobRadius;
                d.color = j->color, d.knobColor = j->knobColor;
            } else {
                continue;
            }
            d.matrix = o.worldMatrix();
            d.z = d.matrix.t.z;
            d.sequence = sequence++;
            d.serial = cp->serial();
            ++used;
        }
    });
    drawables.resize(used);
}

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
    digest.add(look_.ox);
    digest.add(look_.oy);
    digest.add(look_.k);

    frameLook_ = digest.h;

    for (const Drawable& d : look_.drawables)
        items_.push_back(Item{d.kind, &d, d.order, d.z, d.sequence, d.matrix});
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
        if (item.component) digest.add(item.look);
    }
    std::erase_if(items_, [](const Item& i) { return i.component == nullptr; });
    if (!rasterizeHidden_) skipHidden();
    rasterizeMisses();
    return digest.h;
}

// Rasterises only what lies above the topmost opaque picture that fills the view: from the
// topmost picture that would, if opaque, down to it; then, if it is not, below it in turn.
void SceneRenderer::skipHidden() {
    SDL_Rect clip = clipRect();
    misses_.clear();
    for (size_t top = items_.size(); top > 0;) {
        size_t from = top;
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
        if (!candidate || covers(items_[from], clip)) return;
        top = from;
    }
}

SDL_Rect SceneRenderer::clipRect() const {
    return {int(std::lround(look_.viewport.x)), int(std::lround(look_.viewport.y)),
            int(std::lround(look_.viewport.w)), int(std::lround(look_.viewport.h))};
}

void SceneRenderer::resolveSprite(Item& item) {
    const Drawable* s = item.component;
    item.component = nullptr; // until it proves drawable
    Placement p;
    if (s->image.empty() || s->color.a <= 0 || !placement(item.matrix, p)) return;
    Vec2 size = s->size;
    float x0 = -s->pivot.x * size.x, y0 = -s->pivot.y * size.y;
    float x1 = x0 + size.x, y1 = y0 + size.y;
    if (s->flipX) std::swap(x0, x1), x0 = -x0, x1 = -x1;
    if (!visible(p, x0, x1, y0, y1)) return;
    if (!rasterizeNearby_ && !inView(item.matrix, x0, x1, y0, y1)) return;
    float wf = std::fabs(size.x) * p.sx * look_.k, hf = std::fabs(size.y * p.sy) * look_.k;
    if (wf < 0.5f || hf < 0.5f) return;
    int id = imageId(s->image);
    if (!loadImage(id)) return;
    auto [w, h] = rasterSize(s->serial, wf, hf, false);
    item.image = id, item.w = w, item.h = h;
    item.component = s;
    want(id, w, h);
    Digest d;
    d.add(int(Kind::Sprite));
    d.add(item.matrix);
    d.add(id), d.add(w), d.add(h);
    d.add(size), d.add(s->pivot), d.add(s->clip), d.add(s->textureOffset), d.add(s->flipX);
    d.add(s->color);
    item.look = d.h;
}

void SceneRenderer::resolveText(Item& item) {
    const Drawable* t = item.component;
    item.component = nullptr;
    Placement p;
    if (t->text.empty() || t->fontSize <= 0 || t->color.a <= 0 || !placement(item.matrix, p))
        return;
    if (!fonts_.ready(log_)) return;
    float cap = t->fontSize * std::fabs(p.sy) * look_.k;
    if (cap < 1) return;
    auto [point, unused] = rasterSize(t->serial, cap / fonts_.capRatio(), 1, false);
    (void)unused;
    point = std::min(point, 1000);
    item.point = point;
    item.outline = 0;
    if (t->outline > 0 && t->outlineColor.a > 0)
        item.outline =
            std::max(1, int(std::lround(t->outline * point * fonts_.capRatio() / t->fontSize)));
    item.component = t;
    Digest d;
    d.add(int(Kind::Text));
    d.add(item.matrix);
    d.add(t->text), d.add(t->align), d.add(point), d.add(item.outline);
    d.add(t->fontSize), d.add(t->color), d.add(t->outlineColor);
    item.look = d.h;
}

void SceneRenderer::resolveParticles(Item& item) {
    const Drawable* e = item.component;
    item.component = nullptr;
    Placement p;
    if (e->count == 0 || !placement(item.matrix, p)) return; // not playing, or nothing left
    item.shapes = shapeRefs_.size();
    for (size_t i = e->shapes; i < e->shapes + e->kinds; ++i) {
        int id = imageId(look_.shapes[i].image);
        Vec2 size = look_.shapes[i].size;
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

// ---------------------------------------------------------------------------- images

int SceneRenderer::imageId(const std::string& name) {
    if (auto it = imageIds_.find(name); it != imageIds_.end()) return it->second;
    int id = int(images_.size());
    images_.push_back(Image{name, {}, false, false});
    imageIds_.emplace(name, id);
    return id;
}

bool SceneRenderer::loadImage(int id) {
    Image& im = images_[size_t(id)];
    if (im.loaded) return !im.missing;
    im.loaded = true;
    std::string path = assetDir_ + "/" + im.name + ".svg";
    std::string problem;
    if (!readRegularFile(path, 8 << 20, im.svg, problem)) im.svg.clear();
    im.missing = im.svg.empty();
    if (im.missing && log_)
        log_->error("image \"" + im.name + "\": " + path + " " +
                    (problem.empty() ? "is empty" : problem));
    return !im.missing;
}

void SceneRenderer::want(int image, int w, int h) {
    uint64_t key = packKey(image, w, h);
    auto it = sprites_.find(key);
    if (it != sprites_.end()) {
        it->second.used = frame_;
        return;
    }
    for (Miss& m : misses_)
        if (m.key == key) return;
    misses_.push_back({key, image, w, h});
}

void SceneRenderer::rasterizeMisses() {
    if (misses_.empty()) return;
    // A scene's first frame needs every image at once: the rasterising is spread over cores,
    // and a big picture (a full-screen background) is cut into bands so it does not hold up
    // the rest.
    const size_t cores = rasterCores();
    // Each picture's surface is made first, and its bands are rasterised straight into their
    // rows; each tells whether its rows are opaque.
    struct Job {
        size_t miss;
        int first, end;
        bool drawn = false, opaque = false;
        std::string error;
    };
    std::vector<SDL_Surface*> surfaces(misses_.size());
    std::vector<std::string> errors(misses_.size());
    std::vector<Job> jobs;
    for (size_t i = 0; i < misses_.size(); ++i) {
        const Miss& m = misses_[i];
        surfaces[i] = SDL_CreateRGBSurfaceWithFormat(0, m.w, m.h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!surfaces[i]) {
            errors[i] = SDL_GetError();
            continue;
        }
        long pixels = long(m.w) * m.h;
        int bands = cores > 1 ? int(std::clamp<long>(pixels / kBandPixels, 1, long(cores))) : 1;
        bands = std::min(bands, std::max(1, m.h / 32));
        for (int b = 0; b < bands; ++b)
            jobs.push_back({i, m.h * b / bands, m.h * (b + 1) / bands, false, false, {}});
    }
    auto work = [&](Job& j) {
        const Miss& m = misses_[j.miss];
        SDL_Surface* s = surfaces[j.miss];
        j.drawn = rasterizeSvgInto(images_[size_t(m.image)].svg, m.w, m.h,
                                   static_cast<Uint8*>(s->pixels) + ptrdiff_t(j.first) * s->pitch,
                                   s->pitch, j.error, j.first, j.end);
        j.opaque = j.drawn && opaque(s, j.first, j.end);
    };
    helpers_->run(jobs.size(), [&](size_t i) { work(jobs[i]); });
    for (size_t i = 0, j = 0; i < misses_.size(); ++i) {
        const Miss& m = misses_[i];
        SDL_Surface* surface = surfaces[i];
        std::string& error = errors[i];
        bool drawn = surface != nullptr, allOpaque = true;
        size_t from = j;
        for (; j < jobs.size() && jobs[j].miss == i; ++j) {
            drawn = drawn && jobs[j].drawn;
            allOpaque = allOpaque && jobs[j].opaque;
            if (error.empty()) error = jobs[j].error;
        }
        // A picture that cannot be cut is made whole.
        if (surface && !drawn && j - from > 1) {
            error.clear();
            drawn = rasterizeSvgInto(images_[size_t(m.image)].svg, m.w, m.h, surface->pixels,
                                     surface->pitch, error);
            allOpaque = drawn && opaque(surface, 0, m.h);
        }
        if (!drawn) {
            SDL_FreeSurface(surface);
            surface = nullptr;
        }
        Texture t;
        t.used = frame_;
        if (surface) t.opaque = allOpaque, t.w = surface->w, t.h = surface->h;
        if (renderer_ || !surface) {
            upload(m.image, surface, error, t);
        } else {
            t.waiting = surface;
        }
        ++stats_.rasterized;
        sprites_[m.key] = t;
    }
    misses_.clear();
}

SDL_Texture* SceneRenderer::textureOf(SDL_Surface* surface) {
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surface);
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
    return t;
}

SDL_Texture* SceneRenderer::makeTexture(SDL_Surface* surface) {
    SDL_Texture* t = textureOf(surface);
    SDL_FreeSurface(surface);
    return t;
}

void SceneRenderer::upload(int image, SDL_Surface* surface, const std::string& error,
                           Texture& t) {
    if (surface) t.texture = makeTexture(surface);
    if (!t.texture && log_) {
        Image& im = images_[size_t(image)];
        if (!im.missing)
            log_->error("image \"" + im.name +
                        "\" cannot be drawn: " + (error.empty() ? SDL_GetError() : error));
        im.missing = true; // one line, not one a frame
    }
}

void SceneRenderer::setRenderer(SDL_Renderer* renderer) {
    renderer_ = renderer;
    for (auto& [key, t] : sprites_)
        if (t.waiting) {
            SDL_Surface* s = t.waiting;
            t.waiting = nullptr;
            upload(int(key >> 32), s, {}, t);
        }
}

void SceneRenderer::drawWith(SDL_Renderer* other) {
    SDL_Renderer* own = renderer_;
    renderer_ = other;
    std::vector<Texture*> lent;
    for (auto& [key, t] : sprites_)
        if (t.waiting && !t.texture) {
            t.texture = textureOf(t.waiting);
            lent.push_back(&t);
        }
    render();
    for (Texture* t : lent) {
        SDL_DestroyTexture(t->texture);
        t->texture = nullptr;
    }
    for (auto& [k, list] : texts_) // drawn for the other renderer
        for (auto& t : list) {
            SDL_DestroyTexture(t.main.texture);
            SDL_DestroyTexture(t.outer.texture);
        }
    texts_.clear();
    renderer_ = own;
}

SceneRenderer::Texture* SceneRenderer::sprite(int image, int w, int h) {
    auto it = sprites_.find(packKey(image, w, h));
    if (it == sprites_.end() || !it->second.texture) return nullptr;
    it->second.used = frame_;
    return &it->second;
}

SceneRenderer::TextTexture* SceneRenderer::text(const Drawable& label, int point, int outline) {
    auto& list = texts_[label.text];
    for (auto& t : list)
        if (t.point == point && t.outline == outline && t.align == label.align) {
            t.main.used = t.outer.used = frame_;
            return &t;
        }
    auto make = [this](SDL_Surface* s, Texture& into) {
        if (!s) return;
        into.w = s->w, into.h = s->h, into.used = frame_;
        into.texture = makeTexture(s);
    };
    TextTexture t{point, outline, label.align, {}, {}};
    make(fonts_.render(label.text, point, 0, label.align), t.main);
    if (outline > 0) make(fonts_.render(label.text, point, outline, label.align), t.outer);
    t.ascent = fonts_.ascent(point);
    t.lineSkip = fonts_.lineSkip(point);
    t.lines = 1 + int(std::count(label.text.begin(), label.text.end(), '\n'));
    ++stats_.texts;
    list.push_back(t);
    return &list.back();
}

void SceneRenderer::evict() {
    if (frame_ % 60 != 0) return;
    long before = frame_ - kUnusedFrames;
    std::erase_if(sprites_, [&](auto& kv) {
        if (kv.second.used >= before) return false;
        SDL_DestroyTexture(kv.second.texture);
        SDL_FreeSurface(kv.second.waiting);
        return true;
    });
    for (auto it = texts_.begin(); it != texts_.end();) {
        std::erase_if(it->second, [&](TextTexture& t) {
            if (t.main.used >= before) return false;
            SDL_DestroyTexture(t.main.texture);
            SDL_DestroyTexture(t.outer.texture);
            return true;
        });
        it = it->second.empty() ? texts_.erase(it) : std::next(it);
    }
    std::erase_if(tracks_, [&](auto& kv) { return kv.second.seen < before; });
}

// ---------------------------------------------------------------------------- drawing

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
    for (size_t i = start; i < to; ++i) {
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

// What the items from `from` up show and where (their boxes, inside the clip), for the next
// render() to compare with.
void SceneRenderer::noteShown(size_t from, const SDL_Rect& clip) {
    shown_.clear();
    shownBoxes_.clear();
    measureClip_ = {clip.x, clip.y, clip.x + clip.w, clip.y + clip.h};
    measuring_ = &shownBoxes_;
    for (size_t i = from; i < items_.size(); ++i) {
        const Item& item = items_[i];
        size_t first = shownBoxes_.size();
        drawItem(item);
        shown_.push_back({item.component->serial, item.look, first, shownBoxes_.size() - first});
    }
    measuring_ = nullptr;
}

// How many of the items shown (from `base`) the still layers stand in for this picture: the
// ones they hold while those still look the same, remade once more of the bottom items have
// stayed the same a while. Zero when they are of no use.
size_t SceneRenderer::useStill(size_t base, const SDL_Rect& clip) {
    if (noStill_) return 0;
    size_t valid = stillItems_.size();
    if (stillFrameLook_ != frameLook_ || valid > shown_.size()) valid = 0;
    for (size_t k = 0; k < valid; ++k)
        if (shown_[k].id != stillItems_[k].first || shown_[k].look != stillItems_[k].second)
            valid = 0;
    if (valid == 0) stillItems_.clear();
    size_t steady = 0;
    while (steady < shown_.size() && shown_[steady].steady >= kSteadyFrames)
        ++steady;
    if (steady <= valid || steady < 2) return valid; // one layer alone is no cheaper
    const int w = int(look_.screen.x), h = int(look_.screen.y);
    const Uint32 format = stillFormat_ ? stillFormat_ : Uint32(SDL_PIXELFORMAT_ARGB8888);
    Uint32 made = 0;
    if (still_) SDL_QueryTexture(still_, &made, nullptr, nullptr, nullptr);
    if (!still_ || stillW_ < w || stillH_ < h || made != format) {
        // SDL's OpenGL renderers keep a framebuffer for each size of target texture ever
        // made, and a target's pixels stay with it after the texture goes: a still layer made
        // anew at each size of a resized window would leave its pixels behind each time. So it
        // only grows, in steps, and a smaller window draws into its top left corner.
        const int sw = std::max(stillW_, roundUp(w, kStillStep));
        const int sh = std::max(stillH_, roundUp(h, kStillStep));
        if (still_) SDL_DestroyTexture(still_);
        still_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, sw, sh);
        stillW_ = sw, stillH_ = sh;
        ++stats_.stillTextures;
        if (!still_) {
            noStill_ = true;
            return 0;
        }
        SDL_SetTextureBlendMode(still_, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(still_, SDL_ScaleModeNearest);
    }
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, still_) != 0) {
        noStill_ = true;
        return 0;
    }
    const long pixels = stats_.pixels;
    const int drawn = stats_.drawn;
    drawRegion(clip, base, false, base + steady, false);
    stats_.pixels = pixels, stats_.drawn = drawn;
    SDL_SetRenderTarget(renderer_, target);
    stillItems_.clear();
    for (size_t k = 0; k < steady; ++k)
        stillItems_.emplace_back(shown_[k].id, shown_[k].look);
    stillFrameLook_ = frameLook_;
    ++stats_.stills;
    return steady;
}

void SceneRenderer::addBox(float x0, float y0, float x1, float y1, int margin) {
    Box b{int(std::floor(x0)) - margin, int(std::floor(y0)) - margin, int(std::ceil(x1)) + margin,
          int(std::ceil(y1)) + margin};
    const Box& c = measureClip_;
    b = {std::max(b.x0, c.x0), std::max(b.y0, c.y0), std::min(b.x1, c.x1), std::min(b.y1, c.y1)};
    if (b.x1 > b.x0 && b.y1 > b.y0) measuring_->push_back(b);
}

// Where the picture differs from the kept one: the boxes of what appeared, went or changed,
// before and after, gathered into a few rectangles. False when the whole picture is
// sooner drawn again (items changed places in the drawing order, or most of it changed).
bool SceneRenderer::changedBoxes(std::vector<Box>& damage,
                                 const std::unordered_map<long, size_t>& before) const {
    constexpr size_t kMostBoxes = 128;    // past this many, gathering costs more than it saves
    constexpr size_t kMostRegions = 8;    // each region draws every item that meets it
    constexpr long kMergeSlack = 64 * 64; // pixels worth drawing to save a region
    auto unite = [](const Box& a, const Box& b) {
        return Box{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1),
                   std::max(a.y1, b.y1)};
    };
    std::vector<bool> matched(keptShown_.size());
    auto add = [&](const std::vector<Box>& boxes, const Shown& s) {
        damage.insert(damage.end(), boxes.begin() + long(s.first),
                      boxes.begin() + long(s.first + s.count));
    };
    size_t last = 0;
    bool any = false;
    for (const Shown& s : shown_) {
        auto it = before.find(s.id);
        if (it == before.end()) {
            add(shownBoxes_, s);
            continue;
        }
        size_t k = it->second;
        if (any && k < last) return false; // the drawing order changed
        any = true, last = k, matched[k] = true;
        if (keptShown_[k].look != s.look) add(shownBoxes_, s), add(keptBoxes_, keptShown_[k]);
    }
    for (size_t k = 0; k < keptShown_.size(); ++k)
        if (!matched[k]) add(keptBoxes_, keptShown_[k]);
    if (damage.size() > kMostBoxes) return false;
    // Boxes that overlap or nearly touch become one.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < damage.size() && !merged; ++i)
            for (size_t j = i + 1; j < damage.size(); ++j) {
                Box u = unite(damage[i], damage[j]);
                if (u.area() <= damage[i].area() + damage[j].area() + kMergeSlack) {
                    damage[i] = u;
                    damage.erase(damage.begin() + long(j));
                    merged = true;
                    break;
                }
            }
    }
    while (damage.size() > kMostRegions) { // the two that grow least when joined
        size_t bi = 0, bj = 1;
        long best = -1;
        for (size_t i = 0; i < damage.size(); ++i)
            for (size_t j = i + 1; j < damage.size(); ++j) {
                long growth =
                    unite(damage[i], damage[j]).area() - damage[i].area() - damage[j].area();
                if (best < 0 || growth < best) best = growth, bi = i, bj = j;
            }
        damage[bi] = unite(damage[bi], damage[bj]);
        damage.erase(damage.begin() + long(bj));
    }
    long area = 0;
    for (const Box& b : damage)
        area += b.area();
    const Box& c = measureClip_;
    return area * 4 < c.area() * 3;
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
    Placement p;
    if (!placement(item.matrix, p) || p.angle != 0 || p.sy < 0) return false;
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
    Placement p;
    if (!t || !placement(item.matrix, p)) return;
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
    Placement p;
    if (!t || !t->main.texture || !placement(item.matrix, p)) return;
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
