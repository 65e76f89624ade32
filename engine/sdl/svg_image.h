#pragma once
// SVG art rasterised at an exact pixel size (by nanosvg, to the pixels of SDL2_image's
// loader), stretched when the drawn aspect differs from the art's (a bar sized 1.8 x 0.28 from
// a square), so nothing is scaled twice. A big picture can be rasterised as horizontal bands
// on several threads, each straight into its rows of the picture.
#include <string>

struct SDL_Surface;

namespace eng::sdl {

// The SVG text with its root size set to width x height and the viewBox stretched to fill it;
// with rows [firstRow, endRow) of that size given, only that band of the picture ("" when the
// root has no viewBox of four numbers to cut).
std::string resizedSvg(const std::string& svg, int width, int height, int firstRow = 0,
                       int endRow = -1);

// A new surface (the caller frees it), or nullptr with `error` set. The band form makes a
// width x (endRow - firstRow) surface holding those rows of the whole picture.
SDL_Surface* rasterizeSvg(const std::string& svg, int width, int height, std::string& error,
                          int firstRow = 0, int endRow = -1);

// The same into RGBA32 pixels, rows `pitch` bytes apart, that hold rows [firstRow, endRow) of
// the picture; false with `error` set.
bool rasterizeSvgInto(const std::string& svg, int width, int height, void* pixels, int pitch,
                      std::string& error, int firstRow = 0, int endRow = -1);

} // namespace eng::sdl
