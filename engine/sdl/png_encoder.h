#pragma once
// The snapshots' PNG encoder: RGBA, each row's filter the one of the five with the least sum of
// absolute differences (as the PNG library chooses, the five tried sixteen bytes at a time),
// compressed by libdeflate into one IDAT chunk.
#include <string>
#include <vector>

namespace eng::sdl {

// Appends the PNG of width x height pixels (rows `pitch` bytes apart, bytes in red, green,
// blue, alpha order, or with `bgra` blue, green, red, alpha) to `out`; false with `error` set.
bool encodePng(const unsigned char* pixels, int width, int height, int pitch, bool bgra,
               std::vector<char>& out, std::string& error);

} // namespace eng::sdl
