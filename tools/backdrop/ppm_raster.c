/*
 * Rasterizes the SVG file named by the first argument into a binary PPM on stdout.
 */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#define SDLCALL
#define NANOSVG_IMPLEMENTATION
#include "nanosvg.h"
#define NANOSVGRAST_IMPLEMENTATION
#include "nanosvgrast.h"
int main(int c, char** v) {
    FILE* f = fopen(v[1], "rb");
    static char t[1 << 22];
    size_t n = fread(t, 1, sizeof t - 1, f);
    /* nsvgParse needs terminated text, so fread left room for this byte. */
    t[n] = 0;
    NSVGimage* im = nsvgParse(t, "px", 96);
    int w = (int)im->width, h = (int)im->height;
    unsigned char* p = malloc(w * h * 4);
    NSVGrasterizer* r = nsvgCreateRasterizer();
    nsvgRasterize(r, im, 0, 0, 1, p, w, h, w * 4);
    printf("P6\n%d %d\n255\n", w, h);
    /* P6 has no alpha, so each pixel's fourth byte is skipped. */
    for (int i = 0; i < w * h; i++)
        fwrite(p + i * 4, 1, 3, stdout);
    return 0;
}
