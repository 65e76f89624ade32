// The window on X, looked at from a connection of the test's own, as the X server and a window
// manager see it. Needs an X display with OpenGL (`make test` starts one under Xvfb).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/builtin.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/sdl/window.h"
#include "engine/sprite.h"

// Last: Xlib's macros (None, True, Status) would otherwise rename what the others declare.
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Other suites take DISPLAY away (snapshots must not need one): the one the tests started with.
const std::string kDisplay = getenv("DISPLAY") ? getenv("DISPLAY") : "";

class X11Test : public ::testing::Test {
  protected:
    void SetUp() override {
        if (kDisplay.empty()) GTEST_SKIP() << "no X display";
        setenv("DISPLAY", kDisplay.c_str(), 1);
        // Kept open throughout: an X server left without clients may reset between windows.
        x = XOpenDisplay(kDisplay.c_str());
        ASSERT_NE(x, nullptr);
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    }
    void TearDown() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
        SDL_SetHint(SDL_HINT_AUDIODRIVER, nullptr);
        if (x) XCloseDisplay(x);
    }
    // The window's pixels as 0xRRGGBB, once the server shows it.
    std::vector<unsigned> pixelsOf(Window w, int width, int height) {
        XWindowAttributes a{};
        for (int i = 0; i < 200 && (XGetWindowAttributes(x, w, &a), a.map_state != IsViewable); ++i)
            SDL_Delay(5);
        EXPECT_EQ(a.map_state, IsViewable);
        XImage* image =
            XGetImage(x, w, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
        std::vector<unsigned> out;
        if (!image) return out;
        for (int y = 0; y < height; ++y)
            for (int px = 0; px < width; ++px)
                out.push_back(unsigned(XGetPixel(image, px, y)) & 0xffffff);
        XDestroyImage(image);
        return out;
    }
    // A window's property of one 32-bit value (as Xlib hands it: a long); 0 if it has none.
    long property(Window w, const char* name, Atom type) {
        Atom got;
        int format;
        unsigned long items = 0, left;
        unsigned char* data = nullptr;
        long value = 0;
        if (XGetWindowProperty(x, w, XInternAtom(x, name, False), 0, 1, False, type, &got, &format,
                               &items, &left, &data) == Success &&
            items == 1)
            value = *reinterpret_cast<long*>(data);
        if (data) XFree(data);
        return value;
    }
    // The process a window says it is of; 0 if it says none.
    long pidOf(Window w) { return property(w, "_NET_WM_PID", XA_CARDINAL); }

    // A game of a camera (filling with a blue) whose window opens, is attached and shows
    // `frames` pictures.
    void play(eng::sdl::Window& window, int frames) {
        std::string error;
        ASSERT_TRUE(window.open(error)) << error;
        window.attach(engine);
        for (int frame = 0; frame < frames; ++frame) {
            engine.runFrame(1.0 / 60, 1.0 / 60);
            window.present(engine);
        }
    }
    eng::sdl::WindowOptions options(int width, int height) {
        eng::sdl::WindowOptions o;
        o.width = width, o.height = height;
        o.assetDir = kFixtures;
        return o;
    }
    static std::vector<SDL_Window*> sdlWindows() {
        std::vector<SDL_Window*> windows;
        for (Uint32 id = 1; id < 64; ++id)
            if (SDL_Window* w = SDL_GetWindowFromID(id)) windows.push_back(w);
        return windows;
    }
    static bool xWindowOf(SDL_Window* window, Window& id) {
        SDL_SysWMinfo wm;
        SDL_VERSION(&wm.version);
        if (!SDL_GetWindowWMInfo(window, &wm)) return false;
        id = wm.info.x11.window;
        return true;
    }

    const std::string kFixtures = std::string(CARCARE_SOURCE_DIR) + "/tests/fixtures/sdl";
    Display* x = nullptr;
    eng::ComponentRegistry registry = [] {
        eng::ComponentRegistry r;
        eng::registerEngineComponents(r);
        return r;
    }();
    eng::Engine engine{registry};
    eng::GameObject& eye = [this]() -> eng::GameObject& {
        auto& o = engine.createObject("Main Camera");
        o.tag = "MainCamera";
        o.setPosition({0, 0, -10});
        auto& camera = o.addComponent<eng::Camera>();
        camera.aspect = 16.0f / 9;
        camera.background = {0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1};
        return o;
    }();
};

class X11WindowTest : public X11Test, public ::testing::WithParamInterface<bool> {};

// The game's window, in a window or full screen, is one window, mapped once and never made
// again (which would show a blank window or none for a while); OpenGL draws in it; the
// player's clicks, keys and the window manager's close button reach the game. (What it shows
// is not read back: tests side by side put their windows over it.)
TEST_P(X11WindowTest, OneWindowMappedOnceThatOpenGLDrawsInAndThePlayerReaches) {
    XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
    XSync(x, True); // what came before is not this game's
    eng::sdl::WindowOptions o = options(640, 360);
    o.fullScreen = GetParam();
    engine.sprites().scanDirectory(o.assetDir);
    auto& image = engine.createObject("Quarters");
    image.setPosition({-2, 1, 0});
    auto& sprite = image.addComponent<eng::SpriteRenderer>();
    sprite.image = "quarters", sprite.size = {3, 3};

    eng::sdl::Window window(o);
    ASSERT_NO_FATAL_FAILURE(play(window, 3));
    EXPECT_EQ(window.rendererName(), "opengl");
    std::vector<SDL_Window*> windows = sdlWindows();
    ASSERT_EQ(windows.size(), 1u);
    Window shown = 0;
    ASSERT_TRUE(xWindowOf(windows[0], shown));

    // Other programs (tests side by side) may map windows on the display meanwhile: only the
    // windows of this process count.
    XSync(x, False);
    std::vector<Window> mapped, unmapped;
    auto handler = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; }); // gone since
    while (XPending(x)) {
        XEvent e;
        XNextEvent(x, &e);
        if (e.type == MapNotify && pidOf(e.xmap.window) == long(getpid()))
            mapped.push_back(e.xmap.window);
        if (e.type == UnmapNotify && e.xunmap.window == shown) unmapped.push_back(shown);
        if (e.type == DestroyNotify && e.xdestroywindow.window == shown) unmapped.push_back(shown);
    }
    XSetErrorHandler(handler);
    EXPECT_EQ(mapped, std::vector<Window>{shown}) << "mapped once, and no other window";
    EXPECT_TRUE(unmapped.empty());

    auto send = [&](XEvent e, long mask) {
        e.xany.display = x, e.xany.window = shown;
        XSendEvent(x, shown, False, mask, &e);
        XSync(x, False);
        for (int i = 0; i < 20; ++i)
            if (!window.pumpEvents(engine))
                return false;
            else
                SDL_Delay(2);
        return true;
    };
    // A click that comes just after the window gained focus is the focusing click, not the
    // game's: let that pass first.
    for (int i = 0; i < 20; ++i)
        window.pumpEvents(engine), SDL_Delay(2);
    XEvent press{};
    press.xbutton.type = ButtonPress;
    press.xbutton.button = Button1, press.xbutton.x = 100, press.xbutton.y = 60;
    press.xbutton.same_screen = True;
    EXPECT_TRUE(send(press, ButtonPressMask));
    EXPECT_TRUE(engine.input().pointerHeld());
    XEvent key{};
    key.xkey.type = KeyPress;
    key.xkey.keycode = XKeysymToKeycode(x, XK_Escape);
    key.xkey.same_screen = True;
    EXPECT_TRUE(send(key, KeyPressMask));
    EXPECT_TRUE(engine.input().backPressed());
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = long(XInternAtom(x, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    EXPECT_FALSE(send(close, NoEventMask)) << "the close button ends the game";
}

// What the player asks of SDL's windows holds for the game's window too.
TEST_F(X11Test, TheWindowIsOfTheTypeThePlayerAskedFor) {
    SDL_SetHint(SDL_HINT_X11_WINDOW_TYPE, "_NET_WM_WINDOW_TYPE_UTILITY");
    {
        eng::sdl::Window window(options(320, 180));
        ASSERT_NO_FATAL_FAILURE(play(window, 1));
        std::vector<SDL_Window*> windows = sdlWindows();
        ASSERT_FALSE(windows.empty());
        Window shown = 0;
        ASSERT_TRUE(xWindowOf(windows[0], shown));
        EXPECT_EQ(Atom(property(shown, "_NET_WM_WINDOW_TYPE", XA_ATOM)),
                  XInternAtom(x, "_NET_WM_WINDOW_TYPE_UTILITY", False));
    }
    SDL_SetHint(SDL_HINT_X11_WINDOW_TYPE, nullptr);
}

INSTANTIATE_TEST_SUITE_P(X11, X11WindowTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "FullScreen" : "Windowed"; });

} // namespace
