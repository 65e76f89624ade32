#include "engine/sdl/png_encoder.h"

#ifndef __EMSCRIPTEN__ // the browser build writes its rare pictures with SDL_image
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace eng::sdl {

namespace {

constexpr size_t kChunk = 8192; // the library's IDAT size
constexpr size_t kBpp = 4;      // bytes a pixel

void put32(std::vector<char>& out, uint32_t v) {
    char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.insert(out.end(), b, b + 4);
}

void chunk(std::vector<char>& out, const char* type, const unsigned char* data, size_t size) {
    put32(out, uint32_t(size));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), reinterpret_cast<const char*>(data),
               reinterpret_cast<const char*>(data) + size);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    if (size > 0) crc = crc32(crc, data, uInt(size));
    put32(out, uint32_t(crc));
}

// A filtered byte's cost: its distance from zero, bytes of 128 and more counting as negative.
inline uint32_t cost(uint8_t v) {
    return v < 128 ? v : 256u - v;
}

uint64_t sum(const uint8_t* p, size_t n) {
    uint64_t total = 0;
    size_t i = 0;
#ifdef __SSE2__
    // cost(v) is the smaller of v and -v as bytes; sixteen at a time, summed by psadbw.
    const __m128i zero = _mm_setzero_si128();
    __m128i acc = zero;
    for (; i + 16 <= n; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        __m128i m = _mm_min_epu8(v, _mm_sub_epi8(zero, v));
        acc = _mm_add_epi64(acc, _mm_sad_epu8(m, zero));
    }
    total = uint64_t(_mm_cvtsi128_si64(acc)) + uint64_t(_mm_cvtsi128_si64(_mm_srli_si128(acc, 8)));
#endif
    for (; i < n; ++i)
        total += cost(p[i]);
    return total;
}

// The row filtered each of the five ways, the filter's number in front; `prev` is the raw
// row above (zeros for the first).
void filterRow(const uint8_t* cur, const uint8_t* prev, size_t n, uint8_t* out[5]) {
    uint8_t *none = out[0] + 1, *sub = out[1] + 1, *up = out[2] + 1, *avg = out[3] + 1,
            *paeth = out[4] + 1;
    std::memcpy(none, cur, n);
    for (size_t i = 0; i < n; ++i)
        up[i] = uint8_t(cur[i] - prev[i]);
    for (size_t i = 0; i < kBpp && i < n; ++i) {
        sub[i] = cur[i];
        avg[i] = uint8_t(cur[i] - (prev[i] >> 1));
        paeth[i] = uint8_t(cur[i] - prev[i]); // a and c are zero: b predicts
    }
    for (size_t i = kBpp; i < n; ++i) {
        sub[i] = uint8_t(cur[i] - cur[i - kBpp]);
        avg[i] = uint8_t(cur[i] - ((cur[i - kBpp] + prev[i]) >> 1));
    }
    for (size_t i = kBpp; i < n; ++i) {
        int a = cur[i - kBpp], b = prev[i], c = prev[i - kBpp];
        int p = b - c, q = a - c;
        int pa = p < 0 ? -p : p, pb = q < 0 ? -q : q, pc = p + q < 0 ? -(p + q) : p + q;
        int predicted = (pa <= pb && pa <= pc) ? a : pb <= pc ? b : c;
        paeth[i] = uint8_t(cur[i] - predicted);
    }
    for (int f = 0; f < 5; ++f)
        out[f][0] = uint8_t(f);
}

} // namespace

bool encodesLikeTheLibrary(int width, int height) {
    return width > 0 && height > 0 && (uint64_t(width) * kBpp + 1) * uint64_t(height) > 16384;
}

bool encodePng(const unsigned char* rgba, int width, int height, int pitch, std::vector<char>& out,
               std::string& error) {
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.insert(out.end(), signature, signature + 8);
    unsigned char ihdr[13] = {};
    for (int i = 0; i < 4; ++i) {
        ihdr[i] = uint8_t(uint32_t(width) >> (24 - 8 * i));
        ihdr[4 + i] = uint8_t(uint32_t(height) >> (24 - 8 * i));
    }
    ihdr[8] = 8; // bits a channel
    ihdr[9] = 6; // RGBA; compression, filter method and interlace stay 0
    chunk(out, "IHDR", ihdr, sizeof ihdr);

    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, Z_FILTERED) != Z_OK) {
        error = std::string("zlib: ") + (z.msg ? z.msg : "cannot start");
        return false;
    }
    unsigned char buffer[kChunk];
    z.next_out = buffer;
    z.avail_out = kChunk;
    // As the library feeds zlib: row by row, an IDAT each time the buffer fills, the rest
    // after the last row.
    auto feed = [&](const uint8_t* in, size_t size, int flush) {
        z.next_in = const_cast<Bytef*>(in);
        z.avail_in = uInt(size);
        for (;;) {
            int ret = deflate(&z, flush);
            if (z.avail_out == 0) {
                chunk(out, "IDAT", buffer, kChunk);
                z.next_out = buffer;
                z.avail_out = kChunk;
                if (ret == Z_OK && flush != Z_NO_FLUSH) continue;
            }
            if (ret == Z_OK && z.avail_in == 0 && flush == Z_NO_FLUSH) return true;
            if (ret == Z_STREAM_END && flush == Z_FINISH) {
                if (kChunk - z.avail_out > 0) chunk(out, "IDAT", buffer, kChunk - z.avail_out);
                return true;
            }
            if (ret != Z_OK) {
                error = std::string("zlib: ") + (z.msg ? z.msg : "cannot compress");
                return false;
            }
        }
    };

    // The library's filters for this size: no filter that looks up on a single row, none
    // that looks left on a single column.
    bool tries[5] = {true, width > 1, height > 1, width > 1 && height > 1, width > 1 && height > 1};
    const size_t n = size_t(width) * kBpp;
    std::vector<uint8_t> rows(5 * (n + 1)), zeros(n, 0);
    uint8_t* filtered[5];
    for (int f = 0; f < 5; ++f)
        filtered[f] = rows.data() + size_t(f) * (n + 1);
    bool ok = true;
    const uint8_t* prev = zeros.data();
    for (int y = 0; ok && y < height; ++y) {
        const uint8_t* cur = rgba + ptrdiff_t(y) * pitch;
        filterRow(cur, prev, n, filtered);
        // The least sum wins; at equal sums the earlier filter.
        int best = 0;
        uint64_t least = sum(filtered[0] + 1, n);
        for (int f = 1; f < 5; ++f) {
            if (!tries[f]) continue;
            uint64_t s = sum(filtered[f] + 1, n);
            if (s < least) least = s, best = f;
        }
        ok = feed(filtered[best], n + 1, Z_NO_FLUSH);
        prev = cur;
    }
    ok = ok && feed(nullptr, 0, Z_FINISH);
    deflateEnd(&z);
    if (!ok) return false;
    chunk(out, "IEND", nullptr, 0);
    return true;
}

} // namespace eng::sdl

#endif
