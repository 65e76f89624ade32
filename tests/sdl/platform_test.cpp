// The window's platform and the window itself, on SDL's offscreen video driver (no display).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/builtin.h"
#include "engine/engine.h"
#include "engine/sdl/audio.h"
#include "engine/sdl/platform.h"
#include "engine/sdl/window.h"

namespace {

namespace fs = std::filesystem;

class PlatformTest : public ::testing::Test {
  protected:
    void SetUp() override {
        log.addListener([this](eng::Log::Level level, const std::string& line) {
            if (level == eng::Log::Level::Error) errors.push_back(line);
        });
        dir = fs::path(::testing::TempDir()) / ("sdl_platform_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    void waitForOpeners(eng::sdl::SdlPlatform& p) {
        for (int i = 0; i < 500 && p.pendingOpeners() > 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            p.poll();
        }
        ASSERT_EQ(p.pendingOpeners(), 0u);
    }
    eng::Log log;
    std::vector<std::string> errors;
    fs::path dir;
};

// `touch` stands in for xdg-open: it makes one file named by each argument it gets, so the
// files show how the address was passed.
TEST_F(PlatformTest, AddressReachesTheOpenerAsOneArgumentWithoutAShell) {
    eng::sdl::SdlPlatform platform(nullptr, log, false, "touch");
    std::string url = (dir / "page?id=1&x=2 ; touch injected $(touch sub)").string();
    platform.openUrl(url);
    waitForOpeners(platform);
    EXPECT_TRUE(fs::exists(url));
    EXPECT_FALSE(fs::exists("injected"));
    EXPECT_FALSE(fs::exists(dir / "sub"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    EXPECT_EQ(platform.openedUrls(), std::vector<std::string>{url});
    EXPECT_TRUE(errors.empty());
}

TEST_F(PlatformTest, OpenerThatFailsIsLogged) {
    struct Case {
        const char* opener;
        const char* says;
    } cases[] = {{"no-such-opener-for-tests", "no-such-opener-for-tests"}, {"false", "failed"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opener);
        errors.clear();
        eng::sdl::SdlPlatform platform(nullptr, log, false, c.opener);
        platform.openUrl("https://example.org/");
        waitForOpeners(platform);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("https://example.org/"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
    }
}

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        eng::registerEngineComponents(registry);
        engine = std::make_unique<eng::Engine>(registry);
        engine->log().addListener([this](eng::Log::Level level, const std::string& line) {
            if (level == eng::Log::Level::Error) errors.push_back(line);
        });
    }
    void TearDown() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
        SDL_SetHint(SDL_HINT_AUDIODRIVER, nullptr);
    }
    eng::sdl::WindowOptions options() {
        eng::sdl::WindowOptions o;
        o.width = 640, o.height = 360;
        o.assetDir = std::string(CARCARE_SOURCE_DIR) + "/assets";
        o.allowInvisibleDriver = true;
        return o;
    }
    // Opens the window, attaches it to the engine and puts its first picture up.
    void showFirstPicture(eng::sdl::Window& window) {
        std::string error;
        ASSERT_TRUE(window.open(error)) << error;
        window.attach(*engine);
        engine->runFrame(1.0 / 60, 1.0 / 60);
        window.present(*engine);
    }
    static void push(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x, e.button.y = y;
        SDL_PushEvent(&e);
    }
    eng::ComponentRegistry registry;
    std::unique_ptr<eng::Engine> engine; // made first: the window may go before it
    std::vector<std::string> errors;
};

TEST_F(WindowTest, FeedsTheEngineAndEndsWhenClosed) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    eng::sdl::Window window(options());
    std::string error;
    ASSERT_TRUE(window.open(error)) << error;
    window.attach(*engine);
    EXPECT_EQ(engine->screenSize(), (eng::Vec2{640, 360}));
    EXPECT_NE(dynamic_cast<eng::sdl::SdlPlatform*>(&engine->platform()), nullptr);
    EXPECT_NE(dynamic_cast<eng::sdl::MixerSoundDevice*>(&engine->sound()), nullptr);
    EXPECT_GT(engine->sprites().size(), 0u) << "the catalog comes from the asset folder";

    push(SDL_MOUSEBUTTONDOWN, 100, 60);
    push(SDL_MOUSEBUTTONUP, 100, 60);
    ASSERT_TRUE(window.pumpEvents(*engine));
    EXPECT_TRUE(engine->input().pointerHeld());
    EXPECT_EQ(engine->input().pointerPosition(), (eng::Vec2{100.5f, 299.5f}));
    engine->runFrame(1.0 / 60, 1.0 / 60);
    EXPECT_GT(window.present(*engine), 0);
    ASSERT_TRUE(window.pumpEvents(*engine));
    EXPECT_TRUE(engine->input().pointerWentUp());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(window.pumpEvents(*engine));
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// An environment variable set (or, with nullptr, unset) for a test, given back after it.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* was = getenv(name);
        had_ = was != nullptr;
        if (was) was_ = was;
        set(value);
    }
    ~ScopedEnv() { set(had_ ? was_.c_str() : nullptr); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    void set(const char* value) const {
        if (value)
            setenv(name_, value, 1);
        else
            unsetenv(name_);
    }

  private:
    const char* name_;
    bool had_ = false;
    std::string was_;
};

// No display: the windowing driver cannot start, or the driver SDL picks shows nothing.
TEST_F(WindowTest, WithoutADisplayOpenSaysSo) {
    ScopedEnv display("DISPLAY", nullptr);
    for (const char* driver : {"x11", "offscreen", "dummy"}) {
        SCOPED_TRACE(driver);
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        eng::sdl::WindowOptions o = options();
        o.allowInvisibleDriver = false;
        eng::sdl::Window window(o);
        std::string error;
        EXPECT_FALSE(window.open(error));
        EXPECT_NE(error.find("no display"), std::string::npos) << error;
    }
}

TEST_F(WindowTest, WithoutASoundDeviceTheGameRunsSilentWithOneLine) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "no-such-driver");
    eng::sdl::Window window(options());
    std::string error;
    ASSERT_TRUE(window.open(error)) << error;
    window.attach(*engine);
    auto* silent = dynamic_cast<eng::RecordingSoundDevice*>(&engine->sound());
    ASSERT_NE(silent, nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("sound device"), std::string::npos) << errors[0];
    // It still knows the clips and how long they last.
    EXPECT_FALSE(silent->hasClip("no_such_clip"));
}

// Other suites take DISPLAY away (snapshots must not need one): the one the tests started with.
const std::string kDisplay = getenv("DISPLAY") ? getenv("DISPLAY") : "";

// A connection of the test's own to the X display while it opens one window after another:
// an X server left without clients resets itself (Xvfb does unless told -noreset) and
// refuses connections meanwhile.
class XConnection {
  public:
    XConnection() {
        if (kDisplay.empty() || !(lib_ = SDL_LoadObject("libX11.so.6"))) return;
        using Open = void* (*)(const char*);
        if (auto open = reinterpret_cast<Open>(SDL_LoadFunction(lib_, "XOpenDisplay")))
            display_ = open(kDisplay.c_str());
    }
    ~XConnection() {
        using Close = int (*)(void*);
        if (!lib_) return;
        if (auto close = reinterpret_cast<Close>(SDL_LoadFunction(lib_, "XCloseDisplay")))
            if (display_) close(display_);
        SDL_UnloadObject(lib_);
    }
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

  private:
    void* lib_ = nullptr;
    void* display_ = nullptr;
};

// The empty compose table is for the window's start alone: once the window shows its first
// picture, programs the game opens (a browser for the privacy policy) get the player's own,
// or none. On X, OpenGL's library loads until then, and reads the environment.
TEST_F(WindowTest, TheStartLeavesThePlayersComposeTableAsItWas) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    ScopedEnv compose("XCOMPOSEFILE", nullptr);
    ScopedEnv display("DISPLAY", kDisplay.empty() ? nullptr : kDisplay.c_str());
    XConnection x;
    std::vector<const char*> drivers = {"offscreen"};
    if (!kDisplay.empty()) drivers.push_back("x11");
    for (const char* driver : drivers)
        for (const std::string players : {"", "/home/player/.XCompose"}) {
            SCOPED_TRACE(std::string(driver) + " " + players);
            SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
            eng::sdl::Window::restoreEnvironment(); // as a new process: whatever a window left
            compose.set(players.empty() ? nullptr : players.c_str());
            eng::sdl::Window window(options());
            ASSERT_NO_FATAL_FAILURE(showFirstPicture(window));
            const char* now = getenv("XCOMPOSEFILE");
            EXPECT_EQ(now ? std::string(now) : "", players);
        }
}

// On X the window draws with OpenGL, never with the software renderer while OpenGL works.
// Needs an X display with OpenGL.
TEST_F(WindowTest, DrawsWithOpenGL) {
    if (kDisplay.empty()) GTEST_SKIP() << "no X display";
    ScopedEnv display("DISPLAY", kDisplay.c_str());
    XConnection x;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    eng::sdl::Window window(options());
    ASSERT_NO_FATAL_FAILURE(showFirstPicture(window));
    EXPECT_EQ(window.rendererName(), "opengl");
}

} // namespace
