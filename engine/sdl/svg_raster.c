#include "engine/sdl/svg_raster.h"

#include <SDL2/SDL.h>
#include <float.h>

// nanosvg (third_party/nanosvg) as SDL_image builds it: SDL's C library in place of the system's,
// so that the same art gives the same pixels (edges of equal height are sorted by SDL_qsort,
// colours read by SDL_sscanf).
#define free SDL_free
#define malloc SDL_malloc
#undef memcpy
#define memcpy SDL_memcpy
#undef memset
#define memset SDL_memset
#define qsort SDL_qsort
#define realloc SDL_realloc
#define sscanf SDL_sscanf
#undef strchr
#define strchr SDL_strchr
#undef strcmp
#define strcmp SDL_strcmp
#undef strncmp
#define strncmp SDL_strncmp
#undef strncpy
#define strncpy SDL_strlcpy
#define strlen SDL_strlen
#define strstr SDL_strstr
#define strtol SDL_strtol
#define strtoll SDL_strtoll
#define acosf SDL_acosf
#define atan2f SDL_atan2f
#define cosf SDL_cosf
#define ceilf SDL_ceilf
#define fabs SDL_fabs
#define fabsf SDL_fabsf
#define floorf SDL_floorf
#define fmodf SDL_fmodf
#define pow SDL_pow
#define sinf SDL_sinf
#define sqrt SDL_sqrt
#define sqrtf SDL_sqrtf
#define tanf SDL_tanf
#define roundf SDL_roundf
#undef HAVE_STDIO_H

#define NSVG_EXPORT static
#define NANOSVG_IMPLEMENTATION
#include "nanosvg.h"
#define NANOSVGRAST_IMPLEMENTATION
#include "nanosvgrast.h"

// Pixels from the origin that the rasteriser's fixed-point edges hold with room to spare
// (its 22.10 bits would overflow past about two million).
#define MOST_PIXELS 100000.0f

static int within(float v, float most) {
    return v >= -most && v <= most; // false for NaN too
}

// Whether every point and stroke of the art, at that scale, stays where the rasteriser's
// integers hold it: else a conversion or a sum would overflow (undefined in C).
static int drawable(const NSVGimage* image, float scale) {
    for (const NSVGshape* shape = image->shapes; shape; shape = shape->next) {
        if (!within(shape->strokeWidth * scale, MOST_PIXELS) ||
            !within(shape->strokeWidth * scale * shape->miterLimit, MOST_PIXELS))
            return 0;
        for (const NSVGpath* path = shape->paths; path; path = path->next)
            for (int i = 0; i < path->npts * 2; ++i)
                if (!within(path->pts[i] * scale, MOST_PIXELS)) return 0;
    }
    return 1;
}

int rasterizeSvgTextInto(char* text, int width, int height, unsigned char* pixels, int pitch) {
    // Pixels at 96 DPI, the art's own units.
    NSVGimage* image = nsvgParse(text, "px", 96.0f);
    if (!image || !(image->width > 0.0f && image->width <= MOST_PIXELS) ||
        !(image->height > 0.0f && image->height <= MOST_PIXELS)) {
        if (image) nsvgDelete(image);
        return SDL_SetError("Couldn't parse SVG image");
    }
    float sx = (float)width / image->width, sy = (float)height / image->height;
    float scale = sx < sy ? sx : sy;
    int result = 0;
    NSVGrasterizer* rasterizer = NULL;
    if (!within(image->width * scale, MOST_PIXELS) || !within(image->height * scale, MOST_PIXELS))
        result = SDL_SetError("the art cannot be drawn at %dx%d", width, height);
    else if (!drawable(image, scale))
        result = SDL_SetError("the art reaches too far from its picture to be drawn");
    else {
        int w = (int)SDL_ceilf(image->width * scale), h = (int)SDL_ceilf(image->height * scale);
        if (w != width || h != height)
            result = SDL_SetError("the art is %dx%d at that scale, not %dx%d", w, h, width, height);
        else if (!(rasterizer = nsvgCreateRasterizer()))
            result = SDL_SetError("Couldn't create SVG rasterizer");
        else
            nsvgRasterize(rasterizer, image, 0.0f, 0.0f, scale, pixels, w, h, pitch);
    }
    if (rasterizer) nsvgDeleteRasterizer(rasterizer);
    nsvgDelete(image);
    return result;
}
