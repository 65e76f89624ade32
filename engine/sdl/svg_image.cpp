#include "engine/sdl/svg_image.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/sdl/svg_raster.h"

namespace eng::sdl {

namespace {

bool space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// An attribute of a tag: its name, its value (unquoted) and the stretch of text it takes.
struct Attribute {
    std::string_view name, value;
    size_t from, to;
};

// The attributes of a tag's text, read in one pass: a regular expression over an outsized
// root tag ran out of stack.
std::vector<Attribute> attributesOf(std::string_view tag) {
    std::vector<Attribute> out;
    size_t i = 0;
    while (i < tag.size()) {
        while (i < tag.size() && space(tag[i]))
            ++i;
        const size_t from = i;
        while (i < tag.size() && !space(tag[i]) && tag[i] != '=')
            ++i;
        const std::string_view name = tag.substr(from, i - from);
        while (i < tag.size() && space(tag[i]))
            ++i;
        if (i == tag.size() || tag[i] != '=') continue; // a word alone
        ++i;
        while (i < tag.size() && space(tag[i]))
            ++i;
        if (i == tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
        const size_t close = tag.find(tag[i], i + 1);
        if (close == std::string_view::npos) break;
        out.push_back({name, tag.substr(i + 1, close - i - 1), from, close + 1});
        i = close + 1;
    }
    return out;
}

// A viewBox's four numbers, or false.
bool viewBoxOf(std::string_view value, double v[4]) {
    int n = 0;
    for (size_t i = 0; i < value.size();) {
        if (space(value[i]) || value[i] == ',') {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < value.size() && !space(value[end]) && value[end] != ',')
            ++end;
        const std::string number(value.substr(i, end - i));
        if (n == 4 || number.find_first_not_of("-0123456789.eE") != std::string::npos) return false;
        char* stop = nullptr;
        v[n] = std::strtod(number.c_str(), &stop);
        if (stop != number.c_str() + number.size() || !std::isfinite(v[n])) return false;
        ++n, i = end;
    }
    return n == 4;
}

} // namespace

std::string resizedSvg(const std::string& svg, int width, int height, int firstRow, int endRow) {
    size_t open = svg.find("<svg");
    if (open == std::string::npos) return svg;
    size_t close = svg.find('>', open);
    if (close == std::string::npos) return svg;
    size_t body = open + 4;
    const std::string_view tag = std::string_view(svg).substr(body, close - body);
    if (endRow < 0) endRow = height;
    int rows = std::max(1, endRow - firstRow);
    const bool band = firstRow != 0 || endRow != height;
    std::string box, attrs;
    size_t kept = 0; // the tag's text up to here is in attrs, or dropped
    bool cut = false;
    for (const Attribute& a : attributesOf(tag)) {
        // Only the root's own size goes, and for a band its viewBox: it shrinks to the band's
        // share of the picture, at the same scale.
        const bool size =
            a.name == "width" || a.name == "height" || a.name == "preserveAspectRatio";
        const bool viewBox = band && a.name == "viewBox" && !cut;
        if (!size && !viewBox) continue;
        if (viewBox) {
            double v[4];
            if (!viewBoxOf(a.value, v)) return {};
            char buf[160];
            std::snprintf(buf, sizeof buf, " viewBox=\"%.9g %.9g %.9g %.9g\"", v[0],
                          v[1] + v[3] * firstRow / height, v[2], v[3] * rows / height);
            box = buf;
            cut = true;
        }
        attrs.append(tag.substr(kept, a.from - kept));
        kept = a.to;
    }
    if (band && !cut) return {};
    attrs.append(tag.substr(kept));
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
    if (text.empty()) error = "no viewBox of four numbers to cut into bands";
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
