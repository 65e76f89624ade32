/*
 * Reads a font file into memory once and opens it from there at whatever point size and outline a
 * label asks for. ready() comes first: it loads the bytes, starts the font library and measures
 * the capital height. Until it has succeeded, render() gives nullptr, and ascent() and lineSkip()
 * give 0. Those three get their font from font(), which keeps the opened ones in a map keyed by
 * size and outline.
 */
#include "engine/sdl/fonts.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <mutex>

#include "engine/log.h"

namespace eng::sdl {

namespace {
std::atomic<bool> g_missingLogged{false};
// The font library and its count of users are shared by every Fonts (the window's and the
// snapshot drawers', on their own threads): opening and closing go one at a time. A font
// once open is used by its own Fonts' thread only.
std::mutex g_library;
// Large, so that rounding to whole pixels hardly matters: an H 146 pixels high gives 146 / 200 =
// 0.73, and one pixel more or less moves that by only 0.005.
constexpr int kMeasureSize = 200;
} // namespace

const std::vector<std::string>& Fonts::searchPaths() {
    static const std::vector<std::string> paths{
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
        "/usr/local/share/fonts/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    };
    return paths;
}

Fonts::Fonts() = default;

Fonts::~Fonts() {
    std::lock_guard lock(g_library);
    // The fonts close while the library is still up; TTF_Quit() only balances a TTF_Init() that
    // succeeded.
    for (auto& [key, f] : open_)
        TTF_CloseFont(f.font);
    if (ttfInit_) TTF_Quit();
}

bool Fonts::ready(Log* log) {
    if (tried_) return ok_;
    // Set before anything can fail, so a failure is final and later calls do not search the disk
    // again.
    tried_ = true;
    std::string found;
    for (const std::string& p : searchPaths()) {
        std::ifstream in(p, std::ios::binary);
        if (!in) continue;
        data_.assign(std::istreambuf_iterator<char>(in), {});
        if (!data_.empty()) {
            found = p;
            break;
        }
    }
    if (found.empty()) {
        if (log && !g_missingLogged.exchange(true))
            log->error("no font for text labels: install the Debian package fonts-dejavu-core "
                       "(looked for " +
                       searchPaths().front() + "); labels are not drawn");
        return false;
    }
    std::unique_lock lock(g_library);
    if (TTF_Init() != 0) {
        if (log) log->error(std::string("text labels are not drawn: ") + TTF_GetError());
        return false;
    }
    ttfInit_ = true;
    ok_ = true;
    // font() takes this same mutex, which is not recursive: still holding it there would deadlock.
    lock.unlock();
    if (_TTF_Font* f = font(kMeasureSize, 0)) {
        int minx, maxx, miny, maxy, advance;
        if (TTF_GlyphMetrics32(f, 'H', &minx, &maxx, &miny, &maxy, &advance) == 0 && maxy > 0)
            capRatio_ = float(maxy) / kMeasureSize;
    } else {
        ok_ = false;
        if (log) log->error("cannot read the label font " + found + ": " + TTF_GetError());
    }
    return ok_;
}

_TTF_Font* Fonts::font(int pointSize, int outline) {
    auto key = std::make_pair(pointSize, outline);
    if (auto it = open_.find(key); it != open_.end()) {
        it->second.used = ++uses_;
        return it->second.font;
    }
    std::lock_guard lock(g_library);
    // Closing a font here leaves its old pointer dangling, so a result of font() must not be kept
    // across another call.
    if (open_.size() >= kMaxOpen) {
        auto oldest = std::min_element(open_.begin(), open_.end(), [](auto& a, auto& b) {
            return a.second.used < b.second.used;
        });
        TTF_CloseFont(oldest->second.font);
        open_.erase(oldest);
    }
    // The bytes are not copied, so data_ must stay unchanged while a font is open. The 1 below
    // hands rw to the library, which closes it even when opening fails.
    SDL_RWops* rw = SDL_RWFromConstMem(data_.data(), int(data_.size()));
    _TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, pointSize) : nullptr;
    if (!f) return nullptr;
    if (outline > 0) TTF_SetFontOutline(f, outline);
    open_[key] = Open{f, ++uses_};
    return f;
}

SDL_Surface* Fonts::render(const std::string& text, int pointSize, int outline,
                           const std::string& align) {
    if (!ok_) return nullptr;
    _TTF_Font* f = font(pointSize, outline);
    if (!f) return nullptr;
    // The alignment stays with the cached font, so it is set again for each text.
    TTF_SetFontWrappedAlign(f, align == "left"    ? TTF_WRAPPED_ALIGN_LEFT
                               : align == "right" ? TTF_WRAPPED_ALIGN_RIGHT
                                                  : TTF_WRAPPED_ALIGN_CENTER);
    return TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
}

int Fonts::ascent(int pointSize) {
    _TTF_Font* f = ok_ ? font(pointSize, 0) : nullptr;
    return f ? TTF_FontAscent(f) : 0;
}

int Fonts::lineSkip(int pointSize) {
    _TTF_Font* f = ok_ ? font(pointSize, 0) : nullptr;
    return f ? TTF_FontLineSkip(f) : 0;
}

} // namespace eng::sdl
