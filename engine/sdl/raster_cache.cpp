// The raster cache: images rasterised at the pixel size they are drawn, cached by (image,
// width, height) and let go when unused; the ladder of sizes a moving size snaps to; a look's
// new images rasterised side by side, big ones in bands.
#include "engine/sdl/scene_renderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/file_io.h"
#include "engine/sdl/helper_threads.h"
#include "engine/sdl/svg_image.h"

namespace eng::sdl {

namespace {

constexpr int kMaxRaster = 4096;

constexpr long kSettleFrames = 20; // a size unchanged this long is rasterised exactly

constexpr long kUnusedFrames = 600; // textures not drawn for this long are let go

constexpr long kBandPixels = 100000; // a picture this big is rasterised in bands

// The next rung of a ladder with eight steps an octave: about 9% apart.
int coarse(float x) {
    if (x <= 8) return std::max(1, int(std::ceil(x)));
    return std::min(kMaxRaster, int(std::ceil(std::exp2(std::ceil(std::log2(x) * 8) / 8))));
}

int exact(float x) {
    return std::clamp(int(std::lround(x)), 1, kMaxRaster);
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
    const size_t cores = size_t(batchCores());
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

SDL_Texture* SceneRenderer::makeTexture(SDL_Surface* surface) {
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surface);
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
    SDL_FreeSurface(surface);
    return t;
}

void SceneRenderer::upload(int image, SDL_Surface* surface, const std::string& error, Texture& t) {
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

} // namespace eng::sdl
