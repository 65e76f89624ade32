#include "engine/sdl/png_encoder.h"

#ifndef __EMSCRIPTEN__ // the browser build writes its rare pictures with SDL_image
#include <libdeflate.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace eng::sdl {

namespace {

constexpr size_t kBpp = 4; // bytes a pixel
constexpr int kLevel = 6;  // about zlib's default size, in less than half its time

// A PNG's numbers: four bytes, most significant first.
void be32(void* at, uint32_t v) {
    auto* b = static_cast<unsigned char*>(at);
    b[0] = uint8_t(v >> 24), b[1] = uint8_t(v >> 16), b[2] = uint8_t(v >> 8), b[3] = uint8_t(v);
}

void put32(std::vector<char>& out, uint32_t v) {
    char b[4];
    be32(b, v);
    out.insert(out.end(), b, b + 4);
}

void chunk(std::vector<char>& out, const char* type, const void* data, size_t size) {
    put32(out, uint32_t(size));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), static_cast<const char*>(data), static_cast<const char*>(data) + size);
    // No data (IEND): a null buffer would give the check sum's start value instead.
    uint32_t crc = uint32_t(libdeflate_crc32(0, type, 4));
    if (size) crc = uint32_t(libdeflate_crc32(crc, data, size));
    put32(out, crc);
}

// A filtered byte's cost: its distance from zero, bytes of 128 and more counting as negative.
inline uint32_t cost(uint8_t v) {
    return v < 128 ? v : 256u - v;
}

// Paeth's predictor of one byte from the bytes left (a), up (b) and up left (c).
inline uint8_t paeth(int a, int b, int c) {
    int p = b - c, q = a - c;
    int pa = p < 0 ? -p : p, pb = q < 0 ? -q : q, pc = p + q < 0 ? -(p + q) : p + q;
    return uint8_t((pa <= pb && pa <= pc) ? a : pb <= pc ? b : c);
}

#ifdef __SSE2__
// The costs of sixteen filtered bytes (the smaller of v and -v), summed in each half.
inline __m128i cost16(__m128i v) {
    const __m128i zero = _mm_setzero_si128();
    return _mm_sad_epu8(_mm_min_epu8(v, _mm_sub_epi8(zero, v)), zero);
}

// Paeth's predictor on eight 16-bit lanes.
inline __m128i paeth8(__m128i a, __m128i b, __m128i c) {
    const __m128i zero = _mm_setzero_si128();
    __m128i p = _mm_sub_epi16(b, c), q = _mm_sub_epi16(a, c), pq = _mm_add_epi16(p, q);
    __m128i pa = _mm_max_epi16(p, _mm_sub_epi16(zero, p));
    __m128i pb = _mm_max_epi16(q, _mm_sub_epi16(zero, q));
    __m128i pc = _mm_max_epi16(pq, _mm_sub_epi16(zero, pq));
    __m128i notA = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
    __m128i notB = _mm_cmpgt_epi16(pb, pc);
    __m128i bc = _mm_or_si128(_mm_andnot_si128(notB, b), _mm_and_si128(notB, c));
    return _mm_or_si128(_mm_andnot_si128(notA, a), _mm_and_si128(notA, bc));
}
#endif

// The row filtered each of the five ways, the filter's number in front, and each way's sum
// of costs; `prev` is the raw row above (zeros for the first).
void filterRow(const uint8_t* cur, const uint8_t* prev, size_t n, uint8_t* out[5],
               uint64_t sums[5]) {
    uint8_t *none = out[0] + 1, *sub = out[1] + 1, *up = out[2] + 1, *avg = out[3] + 1,
            *pth = out[4] + 1;
    std::memcpy(none, cur, n);
    for (int f = 0; f < 5; ++f)
        out[f][0] = uint8_t(f), sums[f] = 0;
    size_t i = 0;
    for (; i < kBpp; ++i) { // a and c are zero (a row is at least one pixel)
        sub[i] = cur[i];
        up[i] = uint8_t(cur[i] - prev[i]);
        avg[i] = uint8_t(cur[i] - (prev[i] >> 1));
        pth[i] = uint8_t(cur[i] - prev[i]); // b predicts
    }
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi8(1);
    __m128i total[5] = {zero, zero, zero, zero, zero};
    for (; i + 16 <= n; i += 16) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cur + i));
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cur + i - kBpp));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prev + i));
        __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prev + i - kBpp));
        // The rounded-down mean: the rounded-up one less the odd bit.
        __m128i mean = _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), one));
        __m128i predicted =
            _mm_packus_epi16(paeth8(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero),
                                    _mm_unpacklo_epi8(c, zero)),
                             paeth8(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero),
                                    _mm_unpackhi_epi8(c, zero)));
        __m128i ways[5] = {x, _mm_sub_epi8(x, a), _mm_sub_epi8(x, b), _mm_sub_epi8(x, mean),
                           _mm_sub_epi8(x, predicted)};
        for (int f = 1; f < 5; ++f)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out[f] + 1 + i), ways[f]);
        for (int f = 0; f < 5; ++f)
            total[f] = _mm_add_epi64(total[f], cost16(ways[f]));
    }
    for (int f = 0; f < 5; ++f)
        sums[f] = uint64_t(_mm_cvtsi128_si64(total[f])) +
                  uint64_t(_mm_cvtsi128_si64(_mm_srli_si128(total[f], 8)));
#endif
    const size_t tail = i; // the costs of the first pixel and from here are added below
    for (; i < n; ++i) {
        int a = cur[i - kBpp], b = prev[i], c = prev[i - kBpp];
        sub[i] = uint8_t(cur[i] - a);
        up[i] = uint8_t(cur[i] - b);
        avg[i] = uint8_t(cur[i] - ((a + b) >> 1));
        pth[i] = uint8_t(cur[i] - paeth(a, b, c));
    }
    for (int f = 0; f < 5; ++f) {
        const uint8_t* row = out[f] + 1;
        for (size_t k = 0; k < kBpp; ++k)
            sums[f] += cost(row[k]);
        for (size_t k = tail; k < n; ++k)
            sums[f] += cost(row[k]);
    }
}

} // namespace

bool encodePng(const unsigned char* pixels, int width, int height, int pitch, bool bgra,
               std::vector<char>& out, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "a PNG needs at least one pixel";
        return false;
    }
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.insert(out.end(), signature, signature + 8);
    unsigned char ihdr[13] = {};
    be32(ihdr, uint32_t(width));
    be32(ihdr + 4, uint32_t(height));
    ihdr[8] = 8; // bits a channel
    ihdr[9] = 6; // RGBA; compression, filter method and interlace stay 0
    chunk(out, "IHDR", ihdr, sizeof ihdr);

    // No filter that looks up on a single row, none that looks left on a single column.
    const bool tries[5] = {true, width > 1, height > 1, width > 1 && height > 1,
                           width > 1 && height > 1};
    const size_t n = size_t(width) * kBpp, line = n + 1;
    std::vector<uint8_t> stream(line * size_t(height));
    // The five ways of a row, and (for rows in blue, green, red, alpha order) the row and the
    // one above it in the PNG's order.
    std::vector<uint8_t> room(5 * line + (bgra ? 2 * n : 0)), zeros(n, 0);
    uint8_t* filtered[5];
    for (int f = 0; f < 5; ++f)
        filtered[f] = room.data() + size_t(f) * line;
    auto row = [&](int y) {
        const uint8_t* cur = pixels + ptrdiff_t(y) * pitch;
        if (!bgra) return cur;
        uint8_t* into = room.data() + 5 * line + size_t(y % 2) * n;
        for (size_t i = 0; i < n; i += kBpp) {
            into[i] = cur[i + 2], into[i + 1] = cur[i + 1];
            into[i + 2] = cur[i], into[i + 3] = cur[i + 3];
        }
        return static_cast<const uint8_t*>(into);
    };
    const uint8_t* prev = zeros.data();
    for (int y = 0; y < height; ++y) {
        const uint8_t* cur = row(y);
        uint64_t sums[5];
        filterRow(cur, prev, n, filtered, sums);
        // The least sum wins; at equal sums the earlier filter.
        int best = 0;
        for (int f = 1; f < 5; ++f)
            if (tries[f] && sums[f] < sums[best]) best = f;
        std::memcpy(stream.data() + size_t(y) * line, filtered[best], line);
        prev = cur;
    }

    // A compressor a thread, kept: making one costs more than a small picture's deflate.
    thread_local std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)>
        compressor(libdeflate_alloc_compressor(kLevel), libdeflate_free_compressor);
    if (!compressor) {
        error = "no memory for the PNG's compressor";
        return false;
    }
    // Deflated straight into the file's IDAT chunk, after room for its length and type.
    const size_t at = out.size(),
                 bound = libdeflate_zlib_compress_bound(compressor.get(), stream.size());
    out.resize(at + 8 + bound);
    const size_t size = libdeflate_zlib_compress(compressor.get(), stream.data(), stream.size(),
                                                 out.data() + at + 8, bound);
    if (size == 0 || size > 0x7FFFFFFF) {
        out.resize(at);
        error = "the PNG's pixels could not be compressed";
        return false;
    }
    out.resize(at + 8 + size);
    be32(out.data() + at, uint32_t(size));
    std::memcpy(out.data() + at + 4, "IDAT", 4);
    put32(out, uint32_t(libdeflate_crc32(0, out.data() + at + 4, size + 4)));
    chunk(out, "IEND", nullptr, 0);
    out.shrink_to_fit(); // a file kept for the same picture again holds its bytes, not the bound
    return true;
}

} // namespace eng::sdl

#endif
