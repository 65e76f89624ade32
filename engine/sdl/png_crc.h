#pragma once
// A PNG chunk's CRC by the system's zlib, in a file of its own: the snapshots' built-in deflate
// brings a zlib.h of its own (its names prefixed), and the two headers cannot meet in one file.
#include <cstddef>
#include <cstdint>

namespace eng::sdl {

uint32_t pngCrc(uint32_t crc, const unsigned char* data, size_t size);

} // namespace eng::sdl
