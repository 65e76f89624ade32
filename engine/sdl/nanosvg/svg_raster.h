#pragma once
// SVG art rasterised by the parser and rasteriser in this folder, built as C.
#ifdef __cplusplus
extern "C" {
#endif

struct SDL_Surface;

// Parses the SVG (the text is written over) and rasterises it into a new RGBA32 surface at
// the largest scale that fits width x height, as SDL_image's sized loader does, to the same
// pixels. Null, with SDL's error set, when it cannot.
struct SDL_Surface* rasterizeSvgText(char* text, int width, int height);

#ifdef __cplusplus
}
#endif
