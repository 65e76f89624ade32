#include "engine/sdl/window.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <thread>
#include <vector>

#include "engine/sdl/audio.h"
#include "engine/sdl/input_feed.h"
#include "engine/sdl/platform.h"
#include "engine/sdl/scene_renderer.h"

namespace eng::sdl {

struct Window::Impl {
    WindowOptions options;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SceneRenderer> scene;
    std::shared_ptr<WindowLink> link = std::make_shared<WindowLink>();
    std::shared_ptr<AudioOutput> audio;
    // Without a device: kept to the end, so start-up does not wait for SDL to shut audio down.
    std::shared_ptr<AudioOutput> spareAudio;
    std::thread audioOpening;
    std::string audioError;
    bool warmedUp = false;
    std::map<std::string, double> clipLengths; // for the silent fallback
    std::string audioProblem;
    InputFeed feed;
    bool video = false;
    bool onScreen = false; // shown at its first picture
    bool closed = false;   // no renderer could be made
    bool vsync = false;
    int quickPresents = 0; // drawn frames that came back much sooner than the display's rate
    double interval = 1.0 / 60;
    Uint64 lastReturn = 0, lastDrawn = 0;
    Uint64 due = 0; // when the next frame is due, while the loop paces itself
    bool drewLast = false;
    uint64_t lastDigest = 0;
    bool redraw = true;
    Vec2 drawable{1280, 720};
    // Whether the window keeps its picture from one present to the next, so that only what
    // changed need be drawn again: looked at on the first pictures, with a software OpenGL
    // driver only (a GPU draws a picture for next to nothing and may swap its buffers).
    enum class Keeps { Unknown, Yes, No } keeps = Keeps::Unknown;
    std::vector<Uint32> shown, before; // the last picture read back, and the one before it
    bool probing = false;
    int pictures = 0, pause = 0, keptProbes = 0, lostProbes = 0, sameProbes = 0;

    void startAudio();
    bool makeRenderer(std::string& error);
    void finishAudio();
    void refreshGeometry(Engine* engine);
    bool readBack(std::vector<Uint32>& into);
    void probeKept();
    void afterDrawing();
    static double seconds(Uint64 from, Uint64 to) {
        return double(to - from) / double(SDL_GetPerformanceFrequency());
    }
};

Window::Window(WindowOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
}

Window::~Window() {
    Impl& w = *impl_;
    if (w.audioOpening.joinable()) w.audioOpening.join();
    w.scene.reset(); // its textures belong to the renderer
    if (w.renderer) SDL_DestroyRenderer(w.renderer);
    w.link->window = nullptr;
    if (w.window) SDL_DestroyWindow(w.window);
    w.audio.reset(); // the engine's sound device may keep it going a little longer
    if (w.video) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

#ifndef __EMSCRIPTEN__ // the browser has no environment to prepare
namespace {
bool g_prepared = false;
bool g_composeSet = false; // XCOMPOSEFILE is ours until restoreEnvironment()
} // namespace
#endif

void Window::prepareEnvironment() {
#ifndef __EMSCRIPTEN__
    if (g_prepared) return;
    g_prepared = true;
    // Mesa's software OpenGL driver (where there is no GPU) starts a thread a core; for a
    // window's worth of 2D layers their hand-offs cost more than they bring past a few. Other
    // drivers ignore it, and a value the player set stays.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    setenv("LP_NUM_THREADS", std::to_string(std::min(4u, cores)).c_str(), 0);
    // When SDL opens X's input method, Xlib reads the locale's whole compose table (thousands
    // of lines in a UTF-8 locale, a tenth of a cold start). The game takes no typed text, so
    // it reads an empty one; the player's own comes back before anything else is started.
    if (!std::getenv("XCOMPOSEFILE")) g_composeSet = setenv("XCOMPOSEFILE", "/dev/null", 0) == 0;
#endif
}

void Window::restoreEnvironment() {
#ifndef __EMSCRIPTEN__
    if (g_composeSet) unsetenv("XCOMPOSEFILE");
    g_composeSet = false;
    g_prepared = false; // a later window prepares anew
#endif
}

std::string Window::rendererName() const {
    SDL_RendererInfo info{};
    if (!impl_->renderer || SDL_GetRendererInfo(impl_->renderer, &info) != 0 || !info.name)
        return {};
    return info.name;
}

namespace {

// CARCARE_RENDERER=software: SDL's own renderer straight into the window, no OpenGL at all.
bool softwareChosen() {
    const char* choice = std::getenv("CARCARE_RENDERER");
    return choice && std::string(choice) == "software";
}

// Whether the window's renderer is OpenGL's: the default on the desktop, unless the player
// chose SDL's own or another driver.
bool usesOpenGl() {
#ifdef __EMSCRIPTEN__
    return false; // the browser's WebGL renderer makes its own context
#else
    if (softwareChosen()) return false;
    const char* render = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    return !render || !*render || std::strcmp(render, "opengl") == 0;
#endif
}

} // namespace

bool Window::open(std::string& error) {
    Impl& w = *impl_;
    if (w.window) return true;
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
#ifndef __EMSCRIPTEN__
    // OpenGL through EGL would start ~25 ms sooner, but with a software driver every present
    // then copies the whole picture on the game thread (11-15% of a core where GLX keeps it
    // at 4-6%), so X's own GLX stays (SDL_VIDEO_X11_FORCE_EGL=1 chooses EGL).
    prepareEnvironment(); // a no-op when the caller did it before its threads
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return false;
    }
    w.video = true;
    // Hidden until its first picture. Made for OpenGL at once where OpenGL will draw, or its
    // renderer would destroy it and make it again.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#ifndef __EMSCRIPTEN__ // the page's canvas is there from the start
    flags |= SDL_WINDOW_HIDDEN;
#endif
    if (w.options.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (usesOpenGl()) flags |= SDL_WINDOW_OPENGL;
    // Flat layers need no depth buffer; without one the driver allocates and clears less.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    auto make = [&] {
        return SDL_CreateWindow(w.options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, w.options.width, w.options.height, flags);
    };
    w.window = make();
    if (!w.window && (flags & SDL_WINDOW_OPENGL)) { // no OpenGL here: SDL's own renderer draws
        flags &= ~Uint32(SDL_WINDOW_OPENGL);
        w.window = make();
    }
    if (!w.window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    // Whatever driver SDL picked: without a window system behind the window, nobody sees it.
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (!w.options.allowInvisibleDriver && !SDL_GetWindowWMInfo(w.window, &wm)) {
        const char* driver = SDL_GetCurrentVideoDriver();
        error = std::string("no display: SDL's video driver \"") + (driver ? driver : "?") +
                "\" shows no window";
        SDL_DestroyWindow(w.window);
        w.window = nullptr;
        return false;
    }
    // The sound device opens on a helper thread until attach().
    w.startAudio();
    w.link->window = w.window;
    // The renderer is made at the first picture, while its images are rasterised.
    w.scene = std::make_unique<SceneRenderer>(nullptr, w.options.assetDir);
    w.refreshGeometry(nullptr);
    w.lastReturn = SDL_GetPerformanceCounter();
    return true;
}

namespace {

// An OpenGL driver that fills pixels on the CPU. (SDL's own renderer is left out: there a
// clipped copy is not always the same pixels as the whole copy, so a picture drawn in parts
// could differ from the whole picture.)
bool softwareOpenGl(const SDL_RendererInfo& info) {
#ifdef __EMSCRIPTEN__
    (void)info;
    return false; // the browser composites the canvas as it likes
#else
    if (!info.name || std::strcmp(info.name, "opengl") != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kRendererName = 0x1F01; // GL_RENDERER
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const char* name = get ? reinterpret_cast<const char*>(get(kRendererName)) : nullptr;
    if (!name) return false;
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer"})
        if (std::strstr(name, soft)) return true;
    return false;
#endif
}

} // namespace

bool Window::Impl::makeRenderer(std::string& error) {
    // The software choice is there to compare with a software OpenGL driver where there is no GPU.
    const bool software = softwareChosen();
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const Uint32 accelerated = SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC;
    if (!software) renderer = SDL_CreateRenderer(window, -1, accelerated);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return false;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0)
        vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    if (!softwareOpenGl(info)) keeps = Keeps::No;
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate >= 30 &&
        mode.refresh_rate <= 240)
        interval = 1.0 / mode.refresh_rate;
    return true;
}

bool Window::Impl::readBack(std::vector<Uint32>& into) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    into.resize(size_t(w) * size_t(h));
    return SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, into.data(), w * 4) ==
           0;
}

// After a present: is the picture read back before it still there?
void Window::Impl::probeKept() {
    probing = false;
    std::vector<Uint32> now;
    if (readBack(now) && now == shown) {
        if (++keptProbes == 2) keeps = Keeps::Yes, scene->keepPicture(true);
    } else if (keptProbes > 0 || ++lostProbes == 3) {
        keeps = Keeps::No;
    }
    if (keeps != Keeps::Unknown) shown = {}, before = {};
}

// A picture was drawn, not yet presented: read it back while the window is being probed. A
// probe tells only where the picture differs from the one before, which a driver swapping
// two buffers would show instead; a scene's first pictures may all be the same, so then the
// next try waits a few pictures.
void Window::Impl::afterDrawing() {
    if (keeps != Keeps::Unknown || pictures++ == 0) return; // the first picture goes up at once
    if (pause > 0) { // then the next try starts from two pictures in a row
        --pause;
        shown.clear();
        return;
    }
    std::swap(before, shown);
    if (!readBack(shown)) {
        keeps = Keeps::No, shown = {}, before = {};
    } else if (!before.empty() && shown == before) {
        pause = 10;
        if (++sameProbes == 60) keeps = Keeps::No, shown = {}, before = {};
    } else {
        probing = !before.empty();
    }
}

void Window::Impl::startAudio() {
    std::string recipes = options.assetDir + "/sounds.json";
    std::error_code ec;
    if (!std::filesystem::exists(recipes, ec)) {
        audioProblem = "no sound recipes at " + recipes + "; the game runs silent";
        return;
    }
    try {
        audio = std::make_shared<AudioOutput>(audio::ClipLibrary::fromFile(recipes));
    } catch (const std::exception& e) {
        audioProblem =
            std::string("sound recipes cannot be read: ") + e.what() + "; the game runs silent";
        return;
    }
    for (const std::string& name : audio->clips().names())
        clipLengths[name] = audio->duration(name);
    if (!audio->initSubsystem(audioError)) return;
#ifdef __EMSCRIPTEN__
    audio->openDevice(audioError); // no threads in the browser; opening there does not block
#else
    audioOpening = std::thread([this] { audio->openDevice(audioError); });
#endif
}

void Window::Impl::finishAudio() {
    if (audioOpening.joinable()) audioOpening.join();
    if (!audio || audio->hasDevice()) return;
    audioProblem = "no sound device (" + audioError + "); the game runs silent";
    spareAudio = std::move(audio);
}

void Window::Impl::refreshGeometry(Engine* engine) {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    if (SDL_GetRendererOutputSize(renderer, &dw, &dh) != 0 || dw <= 0 || dh <= 0) dw = ww, dh = wh;
    drawable = {float(dw), float(dh)};
    feed.setGeometry({float(ww), float(wh)}, drawable);
    if (engine) engine->setScreenSize(drawable);
    redraw = true;
}

void Window::attach(Engine& engine) {
    Impl& w = *impl_;
    w.finishAudio();
    restoreEnvironment(); // the sound device's thread is done with it
    if (engine.sprites().size() == 0) engine.sprites().scanDirectory(w.options.assetDir);
    bool full = w.window && (SDL_GetWindowFlags(w.window) & SDL_WINDOW_FULLSCREEN) != 0;
    engine.setPlatform(std::make_unique<SdlPlatform>(w.link, engine.log(), full));
    if (w.audio) {
        engine.setSoundDevice(std::make_unique<MixerSoundDevice>(w.audio, engine.log()));
    } else {
        engine.setSoundDevice(std::make_unique<RecordingSoundDevice>(w.clipLengths));
        if (!w.audioProblem.empty()) engine.log().error(w.audioProblem);
    }
    if (w.window) w.refreshGeometry(&engine);
}

bool Window::pumpEvents(Engine& engine) {
    Impl& w = *impl_;
    bool open = !w.closed;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            open = false;
        } else if (e.type == SDL_WINDOWEVENT) {
            switch (e.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                w.refreshGeometry(&engine);
                break;
            case SDL_WINDOWEVENT_EXPOSED:
                w.redraw = true;
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                w.feed.releaseAll();
                break;
            default:
                break;
            }
        } else if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) {
            w.redraw = true;
        } else {
            w.feed.handle(e);
        }
    }
    if (w.feed.takeFullScreenToggle())
        engine.platform().setFullScreen(!engine.platform().fullScreen());
    w.feed.apply(engine);
    if (auto* p = dynamic_cast<SdlPlatform*>(&engine.platform())) p->poll();
    return open;
}

double Window::present(Engine& engine) {
    Impl& w = *impl_;
    bool drawn = false;
    if (w.scene && !w.renderer) {
        // The first picture: its images are rasterised on a helper while the renderer is made
        // here (SDL's video calls stay on this thread), unless that is done. The helper reads
        // the scene only.
        Vec2 drawable = w.drawable;
#ifdef __EMSCRIPTEN__
        w.scene->prepare(engine, drawable);
#else
        std::jthread looking([&] { w.scene->prepare(engine, drawable); });
#endif
        std::string error;
        bool made = w.makeRenderer(error);
#ifndef __EMSCRIPTEN__
        if (looking.joinable()) looking.join();
#endif
        if (!made) {
            // Without any way to draw, the window is no use: the game ends as if closed.
            engine.log().error(error);
            w.scene.reset();
            w.closed = true;
            return 0;
        }
        w.scene->setRenderer(w.renderer);
        w.refreshGeometry(&engine); // the renderer may count more pixels than the window
    }
    if (w.scene) {
        if (w.probing) w.probeKept();
        uint64_t digest = w.scene->prepare(engine, w.drawable);
        // A picture that has not changed is not drawn again: a waiting scene costs nothing.
        if (w.redraw || digest != w.lastDigest) {
            if (w.redraw) w.scene->forgetPicture();
            drawn = w.scene->render();
            w.lastDigest = digest;
            w.redraw = false;
        }
        if (drawn) {
            w.afterDrawing();
            if (!w.onScreen) {
                w.onScreen = true;
                SDL_ShowWindow(w.window);
            }
            SDL_RenderPresent(w.renderer);
            // Clips are synthesised once the first picture is up, not before it.
            if (w.audio && !w.warmedUp) w.audio->warmUp(), w.warmedUp = true;
        }
    }
    Uint64 now = SDL_GetPerformanceCounter();
    if (drawn) {
        // Some drivers accept vsync and then do not wait; pace by the clock there instead.
        if (w.vsync && w.drewLast) {
            w.quickPresents =
                Impl::seconds(w.lastDrawn, now) < w.interval * 0.5 ? w.quickPresents + 1 : 0;
            if (w.quickPresents > 30) w.vsync = false;
        }
        w.lastDrawn = now;
    }
    w.drewLast = drawn;
#ifdef __EMSCRIPTEN__
    const bool pace = false; // the browser's animation frame paces the loop; nothing may block
#else
    const bool pace = !drawn || !w.vsync;
#endif
    if (pace) {
        // A steady beat rather than a fixed wait after each frame, so that waking late now
        // and then does not add up to a slower rate; a loop that fell behind starts anew.
        const Uint64 step = Uint64(w.interval * double(SDL_GetPerformanceFrequency()));
        if (w.due == 0 || now > w.due + step) w.due = w.lastReturn;
        w.due += step;
        if (w.due > now)
            std::this_thread::sleep_for(std::chrono::duration<double>(Impl::seconds(now, w.due)));
        now = SDL_GetPerformanceCounter();
    }
    double dt = Impl::seconds(w.lastReturn, now);
    w.lastReturn = now;
    return dt;
}

} // namespace eng::sdl
