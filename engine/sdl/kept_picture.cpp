// Drawing only what changed, on a target that keeps its picture: what each picture shows and
// where, the boxes that differ from the kept one gathered into a few rectangles, and the still
// layers (the bottom ones that stay the same) drawn once into a texture that stands in for them.
#include "engine/sdl/scene_renderer.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace eng::sdl {

namespace {

constexpr long kSteadyFrames = 10; // layers unchanged this long are drawn once, as one

constexpr int kStillStep = 256; // the still layer's texture grows in steps of this

int roundUp(int n, int step) {
    return (n + step - 1) / step * step;
}

} // namespace

// What the items from `from` up show and where (their boxes, inside the clip), for the next
// render() to compare with.
void SceneRenderer::noteShown(size_t from, const SDL_Rect& clip) {
    shown_.clear();
    shownBoxes_.clear();
    measuring_ = &shownBoxes_;
    for (size_t i = from; i < items_.size(); ++i) {
        const Item& item = items_[i];
        size_t first = shownBoxes_.size();
        // Its boxes as far as it draws: what is cut at the safe area changes nothing past it.
        SDL_Rect own = itemClip(item, clip);
        measureClip_ = {own.x, own.y, own.x + own.w, own.y + own.h};
        drawItem(item);
        shown_.push_back({item.component->serial, item.look, first, shownBoxes_.size() - first});
    }
    measuring_ = nullptr;
    measureClip_ = {clip.x, clip.y, clip.x + clip.w, clip.y + clip.h};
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

} // namespace eng::sdl
