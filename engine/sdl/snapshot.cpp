#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <filesystem>

#include "engine/sdl/scene_renderer.h"
#include "engine/sdl/window.h"

namespace eng::sdl {

// A software renderer on a plain surface: no video subsystem, so no display is needed.
bool snapshot(Engine& engine, const std::string& assetDir, const std::string& pngPath,
              std::string& error, int width, int height) {
    if (width <= 0 || height <= 0) {
        error = "snapshot size must be positive, not " + std::to_string(width) + "x" +
                std::to_string(height);
        return false;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        error = std::string("snapshot surface: ") + SDL_GetError();
        return false;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        error = std::string("snapshot renderer: ") + SDL_GetError();
        SDL_FreeSurface(surface);
        return false;
    }
    {
        SceneRenderer scene(renderer, assetDir);
        scene.draw(engine, {float(width), float(height)});
        SDL_RenderFlush(renderer);
    }
    SDL_DestroyRenderer(renderer);
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(pngPath).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    bool ok = IMG_SavePNG(surface, pngPath.c_str()) == 0;
    if (!ok) error = "cannot write " + pngPath + ": " + IMG_GetError();
    SDL_FreeSurface(surface);
    return ok;
}

} // namespace eng::sdl
