#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/sdl/scene_renderer.h"
#include "engine/sdl/window.h"

namespace eng::sdl {

namespace {

// PNG writers beside the game thread; the browser build has no threads and writes at once.
int writers() {
#ifdef __EMSCRIPTEN__
    return 0;
#else
    static const int n = std::clamp(int(std::thread::hardware_concurrency()) - 1, 1, 4);
    return n;
#endif
}

// SDL_image writes the PNG into memory, so that every failure of the file shows (it does not
// check its writes).
Sint64 memSize(SDL_RWops* rw) {
    return Sint64(static_cast<std::vector<char>*>(rw->hidden.unknown.data1)->size());
}
Sint64 memSeek(SDL_RWops*, Sint64, int) {
    return SDL_SetError("a PNG being written cannot seek");
}
size_t memRead(SDL_RWops*, void*, size_t, size_t) {
    return 0;
}
size_t memWrite(SDL_RWops* rw, const void* p, size_t size, size_t n) {
    auto* bytes = static_cast<std::vector<char>*>(rw->hidden.unknown.data1);
    bytes->insert(bytes->end(), static_cast<const char*>(p),
                  static_cast<const char*>(p) + size * n);
    return n;
}
int memClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

} // namespace

// A software renderer on a plain surface: no video subsystem, so no display is needed. The
// drawing happens on the caller's thread; the PNG is encoded and written by worker threads.
struct Snapshotter::Impl {
    struct Job {
        long serial = 0;
        std::string path;
        std::FILE* file = nullptr;
        SDL_Surface* pixels = nullptr; // the picture, copied from the drawing surface
        Failed onFailure;
        std::string error; // after the write
    };

    std::string assetDir;
    int width = 0, height = 0;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SceneRenderer> scene;

    std::mutex mutex;
    std::condition_variable changed; // a job queued, a job done, or stopping
    std::deque<Job> queue;
    std::vector<std::string> writing; // paths queued or being written
    std::vector<Job> failed;          // done, not reported yet
    std::vector<std::thread> workers;
    long serial = 0;
    bool stopping = false, pngReady = false;

    ~Impl() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        for (std::thread& t : workers)
            t.join(); // the queue is written out first (each write frees its pixels)
        release();
    }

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

    static void encode(Job& j) {
        std::vector<char> png;
        SDL_RWops* rw = SDL_AllocRW();
        bool ok = rw != nullptr;
        if (ok) {
            rw->size = memSize, rw->seek = memSeek, rw->read = memRead, rw->write = memWrite;
            rw->close = memClose;
            rw->hidden.unknown.data1 = &png;
            ok = IMG_SavePNG_RW(j.pixels, rw, 1) == 0;
        }
        if (!ok) j.error = "cannot write " + j.path + ": " + IMG_GetError();
        errno = 0;
        if (ok && std::fwrite(png.data(), 1, png.size(), j.file) != png.size()) ok = false;
        if (std::fclose(j.file) != 0) ok = false; // a full disk may show only here
        j.file = nullptr;
        if (!ok && j.error.empty())
            j.error = "cannot write " + j.path + ": " +
                      (errno ? std::error_code(errno, std::generic_category()).message()
                             : "the file was not written whole");
        SDL_FreeSurface(j.pixels);
        j.pixels = nullptr;
    }

    void done(Job&& j) { // with the lock held
        writing.erase(std::find(writing.begin(), writing.end(), j.path));
        if (!j.error.empty()) failed.push_back(std::move(j));
    }

    void work() {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return stopping || !queue.empty(); });
            if (queue.empty()) return; // stopping, and all written
            Job j = std::move(queue.front());
            queue.pop_front();
            lock.unlock();
            encode(j);
            lock.lock();
            done(std::move(j));
            changed.notify_all();
        }
    }

    void enqueue(Job&& j) {
        if (writers() == 0) {
            encode(j);
            std::lock_guard lock(mutex);
            done(std::move(j));
            return;
        }
        std::lock_guard lock(mutex);
        if (workers.empty())
            for (int i = 0; i < writers(); ++i)
                workers.emplace_back([this] { work(); });
        queue.push_back(std::move(j));
        changed.notify_all();
    }
};

Snapshotter::Snapshotter(std::string assetDir) : impl_(std::make_unique<Impl>()) {
    impl_->assetDir = std::move(assetDir);
}

Snapshotter::~Snapshotter() = default;

bool Snapshotter::write(Engine& engine, const std::string& pngPath, std::string& error, int width,
                        int height, Failed onFailure) {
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

    if (!impl_->pngReady) IMG_Init(IMG_INIT_PNG); // here, not by the first writers at once
    impl_->pngReady = true;

    Impl::Job j;
    j.path = pngPath;
    j.onFailure = std::move(onFailure);
    {
        // A file being written is not opened again until it is done; and the pictures that
        // wait or are being written (each holds its pixels) are two more than the writers.
        std::unique_lock lock(impl_->mutex);
        auto& writing = impl_->writing;
        impl_->changed.wait(lock, [&] {
            return writing.size() < size_t(writers() + 2) &&
                   std::find(writing.begin(), writing.end(), pngPath) == writing.end();
        });
        j.serial = ++impl_->serial;
        writing.push_back(pngPath);
    }
    auto drop = [&] {
        std::lock_guard lock(impl_->mutex);
        impl_->writing.erase(std::find(impl_->writing.begin(), impl_->writing.end(), pngPath));
        impl_->changed.notify_all();
    };
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(pngPath).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    j.file = std::fopen(pngPath.c_str(), "wb");
    if (!j.file) {
        error = "cannot write " + pngPath + ": " +
                std::error_code(errno, std::generic_category()).message();
        drop();
        return false;
    }
    // Copied in the byte order of the PNG's pixels, so that the writer need not convert them.
    SDL_Surface* s = impl_->surface;
    j.pixels = SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!j.pixels) {
        error = "cannot write " + pngPath + ": " + SDL_GetError();
        std::fclose(j.file);
        drop();
        return false;
    }
    for (int y = 0; y < s->h; ++y) {
        auto* from =
            reinterpret_cast<const Uint32*>(static_cast<const char*>(s->pixels) + y * s->pitch);
        auto* to =
            reinterpret_cast<Uint32*>(static_cast<char*>(j.pixels->pixels) + y * j.pixels->pitch);
        for (int x = 0; x < s->w; ++x) { // red and blue change places
            Uint32 p = from[x];
            to[x] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
        }
    }
    impl_->enqueue(std::move(j));
    return true;
}

bool Snapshotter::report(bool wait, std::string* error) {
    std::vector<Impl::Job> failed;
    {
        std::unique_lock lock(impl_->mutex);
        if (wait) impl_->changed.wait(lock, [&] { return impl_->writing.empty(); });
        failed.swap(impl_->failed);
    }
    std::sort(failed.begin(), failed.end(),
              [](const Impl::Job& a, const Impl::Job& b) { return a.serial < b.serial; });
    bool ok = true;
    for (Impl::Job& j : failed) {
        if (j.onFailure) {
            j.onFailure(j.error);
        } else {
            if (ok && error) *error = j.error;
            ok = false;
        }
    }
    return ok;
}

bool snapshot(Engine& engine, const std::string& assetDir, const std::string& pngPath,
              std::string& error, int width, int height) {
    Snapshotter one(assetDir);
    return one.write(engine, pngPath, error, width, height) && one.report(true, &error);
}

} // namespace eng::sdl
