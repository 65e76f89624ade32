#pragma once
// zlib's deflate at the PNG library's settings (level 6, the filtered strategy, a 32 KiB
// window, memLevel 8), worked out side by side: the bytes are cut into parts, each parsed
// from a fresh start on a thread of its own, and each part's parse is joined to the one
// before it where the two come to the same place in the same state. From there on they find
// the same matches (zlib's hash chains hold every earlier string, whoever parses), so the
// symbols are zlib's own; its blocks (where zlib ends them) are then coded side by side too,
// and their bits joined.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng::sdl {

// Appends to `out` the zlib stream deflate() makes of the `size` bytes at `in` with those
// settings, given them all at once with Z_FINISH (or any way without a flush between); its
// parse in up to `parts` parts of at least 64 bytes (1: zlib's own deflate()), side by side
// on pictureHelpers(). False, with `error` set, when zlib fails. `joined`, if given, is set
// to how many parts' parses were used from where the parse before them joined them (the
// others were parsed again).
bool deflateInParts(const uint8_t* in, size_t size, int parts, std::vector<uint8_t>& out,
                    std::string& error, int* joined = nullptr);

} // namespace eng::sdl
