#include "engine/sdl/svg_image.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <thread>

#include "engine/sdl/nanosvg/svg_raster.h"

namespace eng::sdl {

std::string resizedSvg(const std::string& svg, int width, int height, int firstRow, int endRow) {
    size_t open = svg.find("<svg");
    if (open == std::string::npos) return svg;
    size_t close = svg.find('>', open);
    if (close == std::string::npos) return svg;
    size_t body = open + 4;
    std::string attrs = svg.substr(body, close - body);
    if (endRow < 0) endRow = height;
    int rows = std::max(1, endRow - firstRow);
    std::string box;
    if (firstRow != 0 || endRow != height) {
        // A band: the viewBox shrinks to the band's share of the picture, at the same scale.
        static const std::regex viewBox(
            R"re(viewBox\s*=\s*["']\s*([-\d.eE]+)[\s,]+([-\d.eE]+)[\s,]+([-\d.eE]+)[\s,]+([-\d.eE]+)\s*["'])re");
        std::smatch m;
        if (!std::regex_search(attrs, m, viewBox)) return {};
        double vx = std::stod(m[1]), vy = std::stod(m[2]), vw = std::stod(m[3]),
               vh = std::stod(m[4]);
        char buf[160];
        std::snprintf(buf, sizeof buf, " viewBox=\"%.9g %.9g %.9g %.9g\"", vx,
                      vy + vh * firstRow / height, vw, vh * rows / height);
        box = buf;
        attrs = std::regex_replace(attrs, viewBox, "");
    }
    // Only the root's own size attributes go; a child's stroke-width is another word.
    static const std::regex size(
        R"re((^|\s)(width|height|preserveAspectRatio)\s*=\s*("[^"]*"|'[^']*'))re");
    attrs = std::regex_replace(attrs, size, "$1");
    std::string set = " width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(rows) +
                      "\" preserveAspectRatio=\"none\"" + box;
    return svg.substr(0, body) + set + attrs + svg.substr(close);
}

namespace {

const std::thread::id kMainThread = std::this_thread::get_id(); // static start-up runs there

// SDL keeps its error text in storage of the thread that set it and frees that storage only
// for threads of its own: a helper thread's is freed here once the text is ours.
std::string takeSdlError() {
    std::string error = SDL_GetError();
    if (std::this_thread::get_id() != kMainThread) SDL_TLSCleanup();
    return error;
}

// The band's art sized to its rows, or "" with `error` set.
std::string bandText(const std::string& svg, int width, int height, int firstRow, int& endRow,
                     std::string& error) {
    if (endRow < 0) endRow = height;
    std::string text = resizedSvg(svg, width, height, firstRow, endRow);
    if (text.empty()) error = "no viewBox to cut into bands";
    return text;
}

} // namespace

SDL_Surface* rasterizeSvg(const std::string& svg, int width, int height, std::string& error,
                          int firstRow, int endRow) {
    const int rows = (endRow < 0 ? height : endRow) - firstRow;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, rows, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        error = takeSdlError();
        return nullptr;
    }
    if (rasterizeSvgInto(svg, width, height, s->pixels, s->pitch, error, firstRow, endRow))
        return s;
    SDL_FreeSurface(s);
    return nullptr;
}

bool rasterizeSvgInto(const std::string& svg, int width, int height, void* pixels, int pitch,
                      std::string& error, int firstRow, int endRow) {
    std::string text = bandText(svg, width, height, firstRow, endRow, error);
    if (text.empty()) return false;
    if (rasterizeSvgTextInto(text.data(), width, endRow - firstRow,
                             static_cast<unsigned char*>(pixels), pitch) == 0)
        return true;
    error = takeSdlError();
    return false;
}

} // namespace eng::sdl
