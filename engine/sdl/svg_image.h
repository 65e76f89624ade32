#pragma once
// SVG art rasterised by SDL2_image at an exact pixel size, stretched when the drawn aspect
// differs from the art's (a bar sized 1.8 x 0.28 from a square), so nothing is scaled twice.
#include <string>

struct SDL_Surface;

namespace eng::sdl {

// The SVG text with its root size set to width x height and the viewBox stretched to fill it.
std::string resizedSvg(const std::string& svg, int width, int height);

// A new surface (the caller frees it), or nullptr with `error` set.
SDL_Surface* rasterizeSvg(const std::string& svg, int width, int height, std::string& error);

}  // namespace eng::sdl
