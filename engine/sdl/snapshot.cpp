#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <filesystem>

#include "engine/sdl/scene_renderer.h"
#include "engine/sdl/window.h"

namespace eng::sdl {

// A software renderer on a plain surface: no video subsystem, so no display is needed.
struct Snapshotter::Impl {
    std::string assetDir;
    int width = 0, height = 0;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SceneRenderer> scene;

    void release() {
        scene.reset(); // its textures belong to the renderer
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        renderer = nullptr, surface = nullptr, width = height = 0;
    }
    bool make(int w, int h, std::string& error) {
        if (scene && w == width && h == height) return true;
        release();
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!surface) {
            error = std::string("snapshot surface: ") + SDL_GetError();
            return false;
        }
        renderer = SDL_CreateSoftwareRenderer(surface);
        if (!renderer) {
            error = std::string("snapshot renderer: ") + SDL_GetError();
            release();
            return false;
        }
        scene = std::make_unique<SceneRenderer>(renderer, assetDir);
        width = w, height = h;
        return true;
    }
};

Snapshotter::Snapshotter(std::string assetDir) : impl_(std::make_unique<Impl>()) {
    impl_->assetDir = std::move(assetDir);
}

Snapshotter::~Snapshotter() {
    impl_->release();
}

bool Snapshotter::write(Engine& engine, const std::string& pngPath, std::string& error, int width,
                        int height) {
    if (width <= 0 || height <= 0) {
        error = "snapshot size must be positive, not " + std::to_string(width) + "x" +
                std::to_string(height);
        return false;
    }
    if (!impl_->make(width, height, error)) return false;
    // A picture is a still: sizes are exact, as a renderer that never saw them move draws them.
    impl_->scene->forgetMotion();
    impl_->scene->draw(engine, {float(width), float(height)});
    SDL_RenderFlush(impl_->renderer);
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(pngPath).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    bool ok = IMG_SavePNG(impl_->surface, pngPath.c_str()) == 0;
    if (!ok) error = "cannot write " + pngPath + ": " + IMG_GetError();
    return ok;
}

bool snapshot(Engine& engine, const std::string& assetDir, const std::string& pngPath,
              std::string& error, int width, int height) {
    return Snapshotter(assetDir).write(engine, pngPath, error, width, height);
}

} // namespace eng::sdl
