#include "engine/sdl/svg_image.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <regex>

namespace eng::sdl {

std::string resizedSvg(const std::string& svg, int width, int height) {
    size_t open = svg.find("<svg");
    if (open == std::string::npos) return svg;
    size_t close = svg.find('>', open);
    if (close == std::string::npos) return svg;
    size_t body = open + 4;
    std::string attrs = svg.substr(body, close - body);
    // Only the root's own size attributes go; a child's stroke-width is another word.
    static const std::regex size(
        R"re((^|\s)(width|height|preserveAspectRatio)\s*=\s*("[^"]*"|'[^']*'))re");
    attrs = std::regex_replace(attrs, size, "$1");
    std::string set = " width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
                      "\" preserveAspectRatio=\"none\"";
    return svg.substr(0, body) + set + attrs + svg.substr(close);
}

SDL_Surface* rasterizeSvg(const std::string& svg, int width, int height, std::string& error) {
    std::string text = resizedSvg(svg, width, height);
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), int(text.size()));
    if (!rw) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, width, height);
    SDL_RWclose(rw);
    if (!s) error = IMG_GetError();
    return s;
}

}  // namespace eng::sdl
