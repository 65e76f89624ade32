#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/log.h"
#include "engine/sdl/helper_threads.h"
#include "engine/sdl/png_encoder.h"
#include "engine/sdl/scene_renderer.h"
#include "engine/sdl/window.h"

namespace eng::sdl {

namespace {

// PNG writers beside the game thread; the browser build has no threads and writes at once.
int writers() {
#ifdef __EMSCRIPTEN__
    return 0;
#else
    static const int n = std::clamp(int(std::thread::hardware_concurrency()) - 1, 1, 8);
    return n;
#endif
}

#ifdef __EMSCRIPTEN__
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
#endif

// Pictures asked for and not written yet: those waiting to be drawn hold only what the scene
// showed; those drawn hold their pixels, and at most two more than the writers are.
constexpr size_t kQueued = 32;

// Renderers drawing side by side, each with its image cache.
int drawerCount() {
    static const int n = writers() >= 4 ? 2 : 1;
    return n;
}

} // namespace

// Software renderers on plain surfaces: no video subsystem, so no display is needed. The
// caller's thread only copies what the scene shows (a SceneLook); worker threads draw it, each
// drawer (a renderer and its image cache) on one thread at a time, and encode and write the
// PNGs side by side.
struct Snapshotter::Impl {
    struct Png { // a picture's file contents, shared by the same picture asked for again
        std::vector<char> bytes;
        std::string error;
        bool ready = false; // set with the lock held
    };
    struct Pixels { // a picture drawn, to be encoded
        std::vector<unsigned char> bytes;
        int w = 0, h = 0, pitch = 0;
        Uint32 format = 0;
        bool held() const { return !bytes.empty(); }
    };
    struct Job {
        long serial = 0;
        std::string path;
        std::FILE* file = nullptr;
        int width = 0, height = 0;
        SceneLook look; // until drawn
        Pixels pixels;  // drawn, to be encoded into png
        std::shared_ptr<Png> png;
        Failed onFailure;
        Log* log = nullptr; // the engine's: what could not be drawn is told there
        std::vector<std::pair<Log::Level, std::string>> lines;
        std::string error;
    };
    struct Drawn { // the digest covers the picture's size
        uint64_t digest;
        std::shared_ptr<Png> png;
    };

    // One renderer and its image cache, used by one worker at a time.
    struct Drawer {
        std::string assetDir;
        int width = 0, height = 0;
        SDL_Surface* surface = nullptr;
        SDL_Renderer* renderer = nullptr;
        std::unique_ptr<SceneRenderer> scene;
        Log log;
        std::vector<std::pair<Log::Level, std::string>>* lines = nullptr; // of the job drawn
        std::deque<Drawn> recent; // the last pictures: the same digest draws the same pixels
        std::deque<Job> queue;    // to draw, in order
        long given = 0;           // pictures given to it
        bool busy = false;

        explicit Drawer(std::string dir) : assetDir(std::move(dir)) {
            log.addListener([this](Log::Level level, const std::string& line) {
                if (lines) lines->emplace_back(level, line);
            });
        }
        ~Drawer() { release(); }

        void release() {
            scene.reset(); // its textures belong to the renderer
            if (renderer) SDL_DestroyRenderer(renderer);
            if (surface) SDL_FreeSurface(surface);
            renderer = nullptr, surface = nullptr, width = height = 0;
            recent.clear(); // digests name this renderer's images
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
            scene = std::make_unique<SceneRenderer>(renderer, assetDir, &pictureHelpers());
            scene->rasterizeHidden(false); // a still shows nothing under its cover
            scene->rasterizeNearby(false); // nor what lies only near the view
            width = w, height = h;
            return true;
        }

        void draw(Job& j) {
            std::string error;
            if (!make(j.width, j.height, error)) {
                j.error = "cannot write " + j.path + ": " + error;
                return;
            }
            // A picture is a still: sizes are exact, as a renderer that never saw them move
            // draws them.
            scene->forgetMotion();
            lines = &j.lines;
            uint64_t digest = scene->prepare(std::move(j.look), &log);
            lines = nullptr;
            j.look = {};
            for (const Drawn& d : recent)
                if (d.digest == digest) {
                    j.png = d.png; // the same picture again (an unchanged menu, a second round)
                    return;
                }
            scene->render();
            SDL_RenderFlush(renderer);
            // Copied as they are: the encoder puts them in the PNG's byte order as it goes.
            Pixels& p = j.pixels;
            p.w = surface->w, p.h = surface->h, p.pitch = surface->pitch;
            p.format = surface->format->format;
            const auto* from = static_cast<const unsigned char*>(surface->pixels);
            p.bytes.assign(from, from + size_t(p.pitch) * size_t(p.h));
            j.png = std::make_shared<Png>();
            recent.push_back({digest, j.png});
            if (recent.size() > 16) recent.pop_front();
        }
    };

    std::vector<std::unique_ptr<Drawer>> drawers;
    std::mutex mutex;
    std::condition_variable changed; // a job queued, drawn or done, a PNG ready, or stopping
    std::deque<Job> toEncode;
    int holding = 0; // pictures drawn or being drawn, whose pixels are not encoded yet
    std::unordered_map<std::string, Drawer*> backdrops; // which drawer has a scene's images
    std::vector<std::string> writing;                   // paths queued or being written
    std::vector<Job> told;           // done with something to tell, not reported yet
    std::atomic<bool> toTell{false}; // told is not empty: the game thread asks every frame
    std::unordered_set<std::string> errorsTold; // each drawer tells what it cannot draw once
    std::vector<std::thread> workers;
    long serial = 0;
    bool stopping = false, pngReady = false;

    explicit Impl(const std::string& assetDir) {
        for (int i = 0; i < drawerCount(); ++i)
            drawers.push_back(std::make_unique<Drawer>(assetDir));
    }
    ~Impl() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        for (std::thread& t : workers)
            t.join(); // the queues are written out first (each write frees its pixels)
    }

    // A drawer with a picture to draw, when there is room for its pixels; with the lock held.
    Drawer* nextDrawer() {
        if (holding >= writers() + 2) return nullptr;
        for (auto& d : drawers)
            if (!d->busy && !d->queue.empty()) return d.get();
        return nullptr;
    }
    bool nothingToDraw() const {
        return std::all_of(drawers.begin(), drawers.end(),
                           [](const auto& d) { return d->queue.empty(); });
    }
    // Pictures of one backdrop (the first sprite drawn: a scene's background) go to the drawer
    // that has its images; a new one to the drawer given the fewest.
    Drawer* drawerFor(const SceneLook& look) {
        const SceneLook::Drawable* first = nullptr;
        for (const SceneLook::Drawable& d : look.drawables)
            if (d.kind == SceneLook::Kind::Sprite && (!first || drawnBefore(d, *first))) first = &d;
        std::string key = first ? first->image : std::string();
        Drawer*& d = backdrops[key];
        if (!d)
            d = std::min_element(drawers.begin(), drawers.end(), [](const auto& a, const auto& b) {
                    return a->given < b->given;
                })->get();
        ++d->given;
        return d;
    }

    void encode(Job& j) { // without the lock
        if (j.pixels.held()) {
            const Pixels& p = j.pixels;
            Png& png = *j.png;
#ifdef __EMSCRIPTEN__ // the browser build has SDL_image's encoder only
            SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
                const_cast<unsigned char*>(p.bytes.data()), p.w, p.h, 32, p.pitch, p.format);
            SDL_RWops* rw = surface ? SDL_AllocRW() : nullptr;
            bool ok = rw != nullptr;
            if (ok) {
                rw->size = memSize, rw->seek = memSeek, rw->read = memRead;
                rw->write = memWrite, rw->close = memClose;
                rw->hidden.unknown.data1 = &png.bytes;
                ok = IMG_SavePNG_RW(surface, rw, 1) == 0;
            }
            if (!ok) png.error = IMG_GetError();
            SDL_FreeSurface(surface);
#else
            if (p.format == SDL_PIXELFORMAT_RGBA32 || p.format == SDL_PIXELFORMAT_BGRA32)
                encodePng(p.bytes.data(), p.w, p.h, p.pitch, p.format == SDL_PIXELFORMAT_BGRA32,
                          png.bytes, png.error);
            else
                png.error = "pixels in an unknown format";
#endif
            j.pixels = {};
            std::lock_guard lock(mutex);
            png.ready = true;
            changed.notify_all();
        } else {
            // The same picture as an earlier job's, which is encoded first: it left the queue
            // first.
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return j.png->ready; });
        }
        const Png& png = *j.png;
        bool ok = png.error.empty();
        if (!ok) j.error = "cannot write " + j.path + ": " + png.error;
        errno = 0;
        if (ok && std::fwrite(png.bytes.data(), 1, png.bytes.size(), j.file) != png.bytes.size())
            ok = false;
        if (std::fclose(j.file) != 0) ok = false; // a full disk may show only here
        j.file = nullptr;
        if (!ok && j.error.empty())
            j.error = "cannot write " + j.path + ": " +
                      (errno ? std::error_code(errno, std::generic_category()).message()
                             : "the file was not written whole");
    }

    void done(Job&& j) { // with the lock held
        if (j.file) {    // not drawn: the error says why, and no empty file stays
            std::fclose(j.file);
            std::remove(j.path.c_str());
        }
        j.file = nullptr;
        writing.erase(std::find(writing.begin(), writing.end(), j.path));
        if (!j.error.empty() || !j.lines.empty()) {
            told.push_back(std::move(j));
            toTell.store(true, std::memory_order_release);
        }
    }

    void work() {
        std::unique_lock lock(mutex);
        for (;;) {
            Drawer* drawer = nullptr;
            changed.wait(lock, [&] {
                drawer = nextDrawer();
                return drawer || !toEncode.empty() || (stopping && nothingToDraw());
            });
            if (drawer) { // first, so that no drawer is idle
                Job j = std::move(drawer->queue.front());
                drawer->queue.pop_front();
                drawer->busy = true;
                ++holding;
                lock.unlock();
                drawer->draw(j);
                lock.lock();
                drawer->busy = false;
                if (!j.pixels.held()) --holding;
                if (j.error.empty())
                    toEncode.push_back(std::move(j));
                else
                    done(std::move(j));
                changed.notify_all();
            } else if (!toEncode.empty()) {
                Job j = std::move(toEncode.front());
                toEncode.pop_front();
                lock.unlock();
                bool held = j.pixels.held();
                encode(j);
                lock.lock();
                if (held) --holding;
                done(std::move(j));
                changed.notify_all();
            } else {
                return; // stopping, and all written (a worker still drawing writes its picture)
            }
        }
    }

    void enqueue(Job&& j) {
        if (writers() == 0) {
            drawers.front()->draw(j);
            if (j.error.empty()) encode(j);
            std::lock_guard lock(mutex);
            done(std::move(j));
            return;
        }
        Drawer* drawer = drawerFor(j.look); // the game thread's alone: no lock
        std::lock_guard lock(mutex);
        if (workers.empty())
            for (int i = 0; i < writers(); ++i)
                workers.emplace_back([this] { work(); });
        drawer->queue.push_back(std::move(j));
        changed.notify_all();
    }
};

Snapshotter::Snapshotter(std::string assetDir) : impl_(std::make_unique<Impl>(assetDir)) {}

Snapshotter::~Snapshotter() = default;

bool Snapshotter::write(Engine& engine, const std::string& pngPath, std::string& error, int width,
                        int height, Failed onFailure) {
    if (width <= 0 || height <= 0) {
        error = "snapshot size must be positive, not " + std::to_string(width) + "x" +
                std::to_string(height);
        return false;
    }
#ifdef __EMSCRIPTEN__
    if (!impl_->pngReady) IMG_Init(IMG_INIT_PNG); // here, not by the first writers at once
    impl_->pngReady = true;
#endif

    Impl::Job j;
    j.path = pngPath;
    j.width = width, j.height = height;
    j.onFailure = std::move(onFailure);
    j.log = &engine.log();
    {
        // A file being written is not opened again until it is done; and the pictures that
        // wait or are being drawn or written (each holds its pixels at some point) are two
        // more than the workers.
        std::unique_lock lock(impl_->mutex);
        auto& writing = impl_->writing;
        impl_->changed.wait(lock, [&] {
            return writing.size() < kQueued &&
                   std::find(writing.begin(), writing.end(), pngPath) == writing.end();
        });
        j.serial = ++impl_->serial;
        writing.push_back(pngPath);
    }
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(pngPath).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    j.file = std::fopen(pngPath.c_str(), "wb");
    if (!j.file) {
        error = "cannot write " + pngPath + ": " +
                std::error_code(errno, std::generic_category()).message();
        std::lock_guard lock(impl_->mutex);
        impl_->writing.erase(std::find(impl_->writing.begin(), impl_->writing.end(), pngPath));
        impl_->changed.notify_all();
        return false;
    }
    j.look.take(engine, {float(width), float(height)});
    impl_->enqueue(std::move(j));
    return true;
}

bool Snapshotter::report(bool wait, std::string* error) {
    // Without the lock while there is nothing to tell: the workers hold it often.
    if (!wait && !impl_->toTell.load(std::memory_order_acquire)) return true;
    std::vector<Impl::Job> failed;
    {
        std::unique_lock lock(impl_->mutex);
        if (wait) impl_->changed.wait(lock, [&] { return impl_->writing.empty(); });
        failed.swap(impl_->told);
        impl_->toTell.store(false, std::memory_order_relaxed);
    }
    std::sort(failed.begin(), failed.end(),
              [](const Impl::Job& a, const Impl::Job& b) { return a.serial < b.serial; });
    bool ok = true;
    for (Impl::Job& j : failed) {
        if (j.log)
            for (auto& [level, line] : j.lines) {
                if (level == Log::Level::Info)
                    j.log->info(line);
                else if (impl_->errorsTold.insert(line).second)
                    j.log->error(line);
            }
        if (j.error.empty()) continue;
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
