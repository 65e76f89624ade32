#pragma once
// The snapshots' PNG encoder: byte for byte what the PNG library writes with its defaults
// (an RGBA image, each row's filter the one of the five with the least sum of absolute
// differences, zlib's default level with its filtered strategy, 8 KiB IDAT chunks), so a
// picture's file does not change; but the five filters of a row are tried sixteen bytes at a
// time, where the library tries them byte by byte, and zlib's deflate is a faster copy of its
// own (zlib/README.md), its parse worked out in parts side by side (deflate_parts.h).
#include <string>
#include <vector>

namespace eng::sdl {

// Whether encodePng writes the library's bytes at this size: it does not narrow zlib's window
// for small pictures (16 KiB of filtered rows or less) as the library does.
bool encodesLikeTheLibrary(int width, int height);

// Appends the PNG of width x height RGBA pixels (rows `pitch` bytes apart; with `bgra`, their
// bytes in blue, green, red, alpha order) to `out`; false with `error` set when zlib fails.
// A big picture is filtered and deflated in parts side by side (deflate_parts.h), to the same
// bytes: in `parts` of them, or as many as suit its size (0).
bool encodePng(const unsigned char* rgba, int width, int height, int pitch, std::vector<char>& out,
               std::string& error, bool bgra = false, int parts = 0);

} // namespace eng::sdl
