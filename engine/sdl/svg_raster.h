#pragma once
// SVG art rasterised by nanosvg (third_party/nanosvg), built as C.
#ifdef __cplusplus
extern "C" {
#endif

// Parses the SVG (the text is written over) and rasterises it at the largest scale that fits
// width x height, as SDL_image's sized loader does, to the same pixels, into RGBA32 pixels of
// exactly width x height, rows `pitch` bytes apart (a band of a bigger picture's pixels); the
// art must fill them at that scale. 0, or -1 with SDL's error set.
int rasterizeSvgTextInto(char* text, int width, int height, unsigned char* pixels, int pitch);

#ifdef __cplusplus
}
#endif
