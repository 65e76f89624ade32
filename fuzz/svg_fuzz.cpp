// The game's SVG art path, from text to pixels: any bytes draw or fail with an error, in
// bounded time and memory, whole or cut into bands as big pictures are. The first three bytes
// choose the picture's width, height and bands; the rest is the SVG.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/sdl/svg_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const int width = 1 + data[0] % 160, height = 1 + data[1] % 160, bands = 1 + data[2] % 4;
    const std::string svg(reinterpret_cast<const char*>(data) + 3, size - 3);
    std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height) * 4);
    for (int b = 0; b < bands; ++b) {
        const int first = height * b / bands, end = height * (b + 1) / bands;
        if (end <= first) continue;
        std::string error;
        if (!eng::sdl::rasterizeSvgInto(svg, width, height,
                                        pixels.data() + std::size_t(first) * width * 4, width * 4,
                                        error, first, end) &&
            error.empty())
            __builtin_trap(); // a refusal says why
    }
    return 0;
}
