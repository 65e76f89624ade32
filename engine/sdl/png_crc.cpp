#include "engine/sdl/png_crc.h"

#ifndef __EMSCRIPTEN__ // the browser build writes its rare pictures with SDL_image
#include <zlib.h>

#include <algorithm>
#include <climits>

namespace eng::sdl {

uint32_t pngCrc(uint32_t crc, const unsigned char* data, size_t size) {
    uLong c = crc;
    while (size > 0) { // zlib takes an unsigned int's worth at a time
        uInt n = uInt(std::min<size_t>(size, UINT_MAX));
        c = crc32(c, data, n);
        data += n, size -= n;
    }
    return uint32_t(c);
}

} // namespace eng::sdl

#endif
