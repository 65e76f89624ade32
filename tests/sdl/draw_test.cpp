// What the window shows, read back from offscreen snapshots: colours at known world points.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

#include "engine/builtin.h"
#include "engine/engine.h"
#include "engine/particles.h"
#include "engine/scene_loader.h"
#include "engine/sdl/particle_motion.h"
#include "engine/sdl/scene_renderer.h"
#include "engine/sdl/window.h"

namespace {

using eng::Color;
using eng::Vec2;
using eng::Vec3;

const std::string kFixtures = std::string(CARCARE_TEST_DIR) + "/fixtures/sdl";

struct Rgb {
    int r, g, b;
};
std::ostream& operator<<(std::ostream& o, const Rgb& c) {
    return o << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}
bool near(Rgb a, Rgb b, int tolerance = 4) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

constexpr Rgb kBackground{0x33, 0x66, 0x99};
constexpr Rgb kBars{12, 12, 20};

// A snapshot read back as RGBA pixels.
class Picture {
  public:
    Picture(eng::Engine& engine, int w, int h) : engine_(engine), w_(w), h_(h) {
        static int n = 0;
        path_ = ::testing::TempDir() + "sdl_draw_" + std::to_string(::getpid()) + "_" +
                std::to_string(n++) + ".png";
        std::string error;
        ok_ = eng::sdl::snapshot(engine, kFixtures, path_, error, w, h);
        error_ = error;
        if (!ok_) return;
        SDL_Surface* loaded = IMG_Load(path_.c_str());
        if (!loaded) {
            ok_ = false, error_ = IMG_GetError();
            return;
        }
        surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        std::filesystem::remove(path_);
    }
    ~Picture() { SDL_FreeSurface(surface_); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool ok() const { return ok_ && surface_; }
    const std::string& error() const { return error_; }
    int width() const { return w_; }
    int height() const { return h_; }
    // x, y in image pixels from the top left.
    Rgb pixel(int x, int y) const {
        auto* p = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch + x * 4;
        return {p[0], p[1], p[2]};
    }
    // The pixel showing a world point through the main camera.
    Rgb at(float x, float y) const {
        Vec2 s = engine_.mainCamera()->worldToScreen({x, y, 0}, {float(w_), float(h_)});
        return pixel(int(s.x), h_ - 1 - int(s.y));
    }
    bool operator==(const Picture& o) const {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                Rgb a = pixel(x, y), b = o.pixel(x, y);
                if (a.r != b.r || a.g != b.g || a.b != b.b) return false;
            }
        return true;
    }

  private:
    eng::Engine& engine_;
    int w_, h_;
    std::string path_, error_;
    bool ok_ = false;
    SDL_Surface* surface_ = nullptr;
};

// Pixel bounds of the pixels that match a test.
struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool empty() const { return x1 < 0; }
};
template <class F> Box boundsOf(const Picture& p, F&& match) {
    Box b;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            if (match(p.pixel(x, y))) {
                b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
            }
    return b;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A 640 x 360 surface with SDL's software renderer on it, as snapshots draw.
struct Target {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 360, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    Target() = default;
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;
    ~Target() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
};

// Whether two targets hold the same pixels, byte for byte.
bool samePicture(const Target& a, const Target& b) {
    return std::memcmp(a.surface->pixels, b.surface->pixels,
                       size_t(a.surface->pitch) * size_t(a.surface->h)) == 0;
}

// Each of a run's pictures dir/runN.png is a PNG with the bytes of dir/aloneN.png, the same
// picture written by a snapshot of its own.
void expectRunsAsAlone(const std::string& dir, int pictures) {
    for (int i = 0; i < pictures; ++i) {
        std::string n = std::to_string(i), png = readFile(dir + "run" + n + ".png");
        EXPECT_EQ(png.substr(0, 4), "\x89PNG") << "picture " << i;
        EXPECT_EQ(png, readFile(dir + "alone" + n + ".png")) << "picture " << i;
    }
}

bool fontInstalled() {
    return std::filesystem::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
}

class DrawTest : public ::testing::Test {
  protected:
    // Snapshots must not need a display; the suites after this one get theirs back.
    static constexpr const char* kDisplayVars[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    std::vector<std::pair<std::string, std::optional<std::string>>> savedEnv;
    void TearDown() override {
        for (auto& [name, value] : savedEnv)
            if (value) setenv(name.c_str(), value->c_str(), 1);
    }
    void SetUp() override {
        for (const char* name : kDisplayVars) {
            const char* v = getenv(name);
            savedEnv.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
            unsetenv(name);
        }
        eng::registerEngineComponents(registry);
        engine = std::make_unique<eng::Engine>(registry);
        engine->sprites().scanDirectory(kFixtures);
        engine->log().addListener([this](eng::Log::Level level, const std::string& line) {
            if (level == eng::Log::Level::Error) errors.push_back(line);
        });
    }
    void loadScene(const std::string& file) {
        auto scenes = std::make_shared<eng::SceneLibrary>();
        scenes->addScene("fixture", readFile(kFixtures + "/" + file), file);
        engine->setScenes(scenes);
        engine->startScene("fixture");
    }
    eng::Camera& camera(float aspect = 16.0f / 9) {
        auto& o = engine->createObject("Main Camera");
        o.tag = "MainCamera";
        o.setPosition({0, 0, -10});
        auto& c = o.addComponent<eng::Camera>();
        c.aspect = aspect;
        c.background = {0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1};
        return c;
    }
    void frame(double dt) { engine->runFrame(dt, dt); }
    // A sprite at `at`, drawn `size` world units big and in `order` among the others.
    eng::SpriteRenderer& sprite(const char* name, const char* image, Vec3 at, Vec2 size,
                                int order = 0, Color color = {}) {
        auto& o = engine->createObject(name);
        o.setPosition(at);
        auto& s = o.addComponent<eng::SpriteRenderer>();
        s.image = image, s.size = size, s.sortingOrder = order, s.color = color;
        return s;
    }

    eng::ComponentRegistry registry;
    std::unique_ptr<eng::Engine> engine;
    std::vector<std::string> errors;
};

TEST_F(DrawTest, SpritesShowWhereTheSceneShowsThem) {
    loadScene("draw_scene.json");
    Picture p(*engine, 1280, 720);
    ASSERT_TRUE(p.ok()) << p.error();
    constexpr Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, yellow{255, 255, 0},
        magenta{255, 0, 255};
    struct Case {
        const char* what;
        Vec2 world;
        Rgb expected;
    } cases[] = {
        {"tinted sprite", {-5, 2.5f}, red},
        {"beside it", {-5.6f, 2.5f}, kBackground},
        {"half-transparent black over the background", {-3, 2.5f}, {25, 51, 76}},
        {"higher sorting order wins though earlier in the scene", {-1, 2.5f}, green},
        {"lower sorting order where alone", {-1.5f, 2.5f}, blue},
        {"nearer wins at the same sorting order", {1.1f, 2.5f}, yellow},
        {"farther where alone", {1.6f, 2.5f}, magenta},
        {"clip keeps the left half (top left)", {2.75f, 2.75f}, green},
        {"clip keeps the left half (bottom left)", {2.75f, 2.25f}, red},
        {"clip cuts the right half", {3.25f, 2.5f}, kBackground},
        {"clip from the bottom keeps bottom left", {4.75f, 2.25f}, red},
        {"clip from the bottom keeps bottom right", {5.25f, 2.25f}, blue},
        {"clip from the bottom cuts the top", {5, 2.75f}, kBackground},
        {"switched-off renderer draws nothing", {-5, 0}, kBackground},
        {"its child still draws", {-3.8f, 0}, green},
        {"inactive object and its children draw nothing", {-2, 0}, kBackground},
        {"flipX mirrors: bottom left shows bottom right", {-0.25f, -0.25f}, blue},
        {"flipX mirrors: top right shows top left", {0.25f, 0.25f}, green},
        // Scrolled a quarter across and half up: columns shift by a quarter, rows swap.
        {"texture offset wraps: left stripe shows the left column", {1.625f, -0.25f}, green},
        {"texture offset wraps: middle shows the right column", {2, -0.25f}, yellow},
        {"texture offset wraps: right stripe wraps round to the left column", {2.375f, 0.25f}, red},
        {"texture offset wraps: rows swap", {2, 0.25f}, blue},
        {"turned a quarter: the bar stands up", {4.5f, 0.8f}, red},
        {"turned a quarter: not lying down", {5.3f, 0}, kBackground},
        {"pivot at the corner", {-5, -2.5f}, yellow},
        {"pivot at the corner: nothing below it", {-5, -3.3f}, kBackground},
        {"parent scale stretches the child (top left)", {-2.7f, -2.25f}, green},
        {"parent scale stretches the child (bottom right)", {-1.3f, -2.75f}, blue},
        {"negative y scale mirrors vertically (top left)", {0.75f, -2.25f}, red},
        {"negative y scale mirrors vertically (bottom right)", {1.25f, -2.75f}, yellow},
        {"flipX mirrors about the pivot: top left shows top right", {2.75f, -1.75f}, yellow},
        {"flipX mirrors about the pivot: nothing right of it", {3.8f, -2}, kBackground},
        {"turns anticlockwise about the pivot: top left went bottom left", {5.25f, -2.75f}, green},
        {"turns anticlockwise about the pivot: bottom right went top right", {5.75f, -2.25f}, blue},
        {"turns about the pivot, not the middle", {6.25f, -2.5f}, kBackground},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rgb seen = p.at(c.world.x, c.world.y);
        EXPECT_TRUE(near(seen, c.expected)) << "expected " << c.expected << ", saw " << seen;
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(DrawTest, BarsFillWhatTheCameraDoesNotShow) {
    loadScene("draw_scene.json");
    struct Case {
        int w, h;
        int barX, barY; // a pixel from the top left
    } cases[] = {
        {1280, 900, 640, 40}, // taller: bars above and below
        {1600, 720, 80, 360}, // wider: bars left and right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Picture p(*engine, c.w, c.h);
        ASSERT_TRUE(p.ok()) << p.error();
        EXPECT_TRUE(near(p.pixel(c.barX, c.barY), kBars)) << p.pixel(c.barX, c.barY);
        EXPECT_TRUE(near(p.pixel(c.w - 1 - c.barX, c.h - 1 - c.barY), kBars));
        EXPECT_TRUE(near(p.at(-3.5f, 1.2f), kBackground)) << p.at(-3.5f, 1.2f);
        // The picture keeps its proportions: the tinted sprite is where the camera puts it.
        EXPECT_TRUE(near(p.at(-5, 2.5f), {255, 0, 0})) << p.at(-5, 2.5f);
    }
}

// Under an opaque picture that fills the view nothing is drawn; anything less than that (see
// through, a strip of the view left bare, turned) and what lies under it still shows.
TEST_F(DrawTest, OnlyAnOpaquePictureOverTheWholeViewHidesWhatIsUnder) {
    camera();
    sprite("Under", "white", {-3, 0, 0}, {1, 1}, 0, {1, 0, 0, 1});
    auto& coverSprite = sprite("Cover", "white", {0, 0, 0}, {12.8f, 7.2f}, 1, {0, 1, 0, 1});
    auto& cover = coverSprite.gameObject();
    sprite("Over", "white", {3, 0, 0}, {1, 1}, 2, {0, 0, 1, 1});
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 360, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    auto pixel = [&](int x, int y) {
        auto* q = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
        return Rgb{q[0], q[1], q[2]};
    };
    struct Case {
        const char* what;
        Vec3 position;
        float turn, alpha;
        int hidden;
        Rgb under, corner; // at the red square; at the view's top left pixel
    } cases[] = {
        {"opaque over the whole view", {0, 0, 0}, 0, 1, 1, {0, 255, 0}, {0, 255, 0}},
        {"see through", {0, 0, 0}, 0, 0.5f, 0, {128, 128, 0}, {0x1a, 0xb3, 0x4c}},
        {"a strip of the view left bare", {0.1f, 0, 0}, 0, 1, 0, {0, 255, 0}, kBackground},
        {"turned", {0, 0, 0}, 1, 1, 0, {0, 255, 0}, kBackground},
    };
    {
        eng::sdl::SceneRenderer draw(renderer, kFixtures);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            cover.setPosition(c.position);
            cover.setLocalEuler({0, 0, c.turn});
            coverSprite.color.a = c.alpha;
            frame(1.0 / 60);
            draw.draw(*engine, {640, 360});
            EXPECT_EQ(draw.stats().hidden, c.hidden);
            EXPECT_TRUE(near(pixel(160, 180), c.under, 2)) << pixel(160, 180);
            EXPECT_TRUE(near(pixel(0, 0), c.corner, 2)) << pixel(0, 0);
            EXPECT_TRUE(near(pixel(480, 180), {0, 0, 255})) << "drawn over it: " << pixel(480, 180);
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// An opaque sprite is copied without blending, which costs a software GPU less: unturned,
// flipped, tinted or stretched, it shows the pixels it would blended, those of a twin that
// lets 1/255 of the background through; turned (SDL's own renderer would draw other pixels)
// or with see-through parts, it blends.
TEST_F(DrawTest, AnOpaqueSpriteShowsThePixelsItWouldBlended) {
    camera();
    auto& backdrop = engine->createObject("Backdrop").addComponent<eng::SpriteRenderer>();
    backdrop.image = "quarters", backdrop.size = Vec2{9, 5}, backdrop.sortingOrder = -1;
    auto& o = engine->createObject("Opaque");
    auto& s = o.addComponent<eng::SpriteRenderer>();
    struct Case {
        const char* what;
        const char* image; // round: opaque, with detail
        float turn;
        Vec3 scale;
        bool flip;
        Color tint;
    } cases[] = {
        {"as it is", "round", 0, {1.3f, 1.3f, 1}, false, {1, 1, 1, 1}},
        {"stretched and tinted", "round", 0, {2.5f, 0.75f, 1}, false, {0.8f, 0.4f, 1, 1}},
        {"flipped", "round", 0, {1.6f, 1.1f, 1}, true, {1, 1, 1, 1}},
        {"mirrored by its scale", "round", 0, {-1.6f, 1.1f, 1}, false, {1, 1, 1, 1}},
        {"turned", "round", 30, {1.9f, 1.2f, 1}, false, {1, 0.9f, 0.5f, 1}},
        {"see-through corners", "disc", 0, {2, 2, 1}, false, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        o.setPosition({0.37f, -0.21f, 0});
        o.setLocalEuler({0, 0, c.turn});
        o.setLocalScale(c.scale);
        s.flipX = c.flip;
        s.image = c.image;
        Target opaque, twin;
        ASSERT_NE(opaque.renderer, nullptr) << SDL_GetError();
        ASSERT_NE(twin.renderer, nullptr) << SDL_GetError();
        s.color = c.tint;
        frame(1.0 / 60);
        eng::sdl::SceneRenderer(opaque.renderer, kFixtures).draw(*engine, {640, 360});
        s.color.a = 254.0f / 255;
        frame(1.0 / 60);
        eng::sdl::SceneRenderer(twin.renderer, kFixtures).draw(*engine, {640, 360});
        int worst = 0;
        for (int y = 0; y < 360; ++y)
            for (int x = 0; x < 640 * 4; ++x) {
                auto at = [&](const Target& t) {
                    return int(
                        static_cast<const Uint8*>(t.surface->pixels)[y * t.surface->pitch + x]);
                };
                worst = std::max(worst, std::abs(at(opaque) - at(twin)));
            }
        EXPECT_LE(worst, 2);
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// A window makes its renderer while the first picture's images are rasterised: a renderer
// given after that first look draws the very pixels of one there from the start, hides the
// same things and has rasterised nothing twice.
TEST_F(DrawTest, ARendererGivenAfterTheFirstLookDrawsTheSamePicture) {
    camera();
    sprite("Under", "white", {-3, 0, 0}, {1, 1}, 0, {1, 0, 0, 1});
    sprite("Cover", "white", {0, 0, 0}, {12.8f, 7.2f}, 1, {0, 1, 0, 1});
    sprite("Over", "white", {3, 0, 0}, {1, 2}, 2, {0, 0, 1, 0.5f});
    if (fontInstalled()) {
        auto& o = engine->createObject("Label");
        o.setPosition({0, 2, 0});
        auto& label = o.addComponent<eng::TextLabel>();
        label.text = "Car", label.fontSize = 0.8f, label.sortingOrder = 3;
        label.outline = 0.05f, label.outlineColor = {1, 1, 0, 1};
    }
    frame(1.0 / 60);
    Target early, late;
    ASSERT_NE(early.renderer, nullptr) << SDL_GetError();
    ASSERT_NE(late.renderer, nullptr) << SDL_GetError();
    eng::sdl::SceneRenderer first(early.renderer, kFixtures), second(nullptr, kFixtures);
    const uint64_t digest = first.prepare(*engine, {640, 360});
    first.render();
    EXPECT_EQ(second.prepare(*engine, {640, 360}), digest);
    second.setRenderer(late.renderer);
    second.render();
    EXPECT_EQ(second.stats().hidden, first.stats().hidden);
    EXPECT_EQ(second.stats().hidden, 1);
    EXPECT_EQ(second.stats().rasterized, first.stats().rasterized);
    EXPECT_TRUE(samePicture(early, late));
    second.draw(*engine, {640, 360}); // and the next pictures as usual
    EXPECT_EQ(second.stats().rasterized, first.stats().rasterized);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// A renderer whose target keeps its picture draws again only where something changed; every
// picture is still, pixel for pixel, the one drawn whole: while things move, turn, grow,
// appear, go, change colour, text or drawing order, a burst flies, the background goes and
// the camera moves.
TEST_F(DrawTest, APictureDrawnWhereItChangedIsTheWholePicture) {
    auto& cam = camera();
    auto& background = sprite("Background", "quarters", {0, 0, 0}, {12.8f, 7.2f}, 0).gameObject();
    auto& mover = sprite("Mover", "round", {-4, 1, 0}, {1, 1}, 1, {1, 0, 0, 1}).gameObject();
    auto& turner =
        sprite("Turner", "quarters", {0, 2, 0}, {1.2f, 0.6f}, 1, {1, 1, 1, 0.8f}).gameObject();
    auto& grower = sprite("Grower", "round", {3, -1.5f, 0}, {1, 1}, 1, {0, 0, 1, 1}).gameObject();
    auto& comer = sprite("Comer", "white", {-2, -2, 0}, {0.8f, 0.8f}, 2, {1, 1, 0, 1}).gameObject();
    comer.setActive(false);
    auto& low = sprite("Low", "white", {2, 1, 0}, {1, 1}, 3, {0, 1, 0, 1});
    auto& high = sprite("High", "round", {2.4f, 1.2f, 0}, {1, 1}, 4, {1, 0, 1, 0.7f});
    auto& edge = sprite("Edge", "round", {6.2f, 3.4f, 0}, {1, 1}, 1).gameObject();
    auto& top = sprite("Top", "round", {0, -2, 0}, {0.7f, 0.7f}, 9, {1, 1, 1, 0.6f}).gameObject();
    auto& veil = sprite("Veil", "quarters", {0, 0, 0}, {12, 6.8f}, 9, {1, 1, 1, 0.3f}).gameObject();
    veil.setActive(false);
    auto& burst = engine->createObject("Burst").addComponent<eng::ParticleEffect>();
    burst.gameObject().setPosition({-1, 0, 0});
    burst.count = 6, burst.duration = 0, burst.lifetime = 1, burst.speed = 2, burst.spread = 90;
    burst.size = 0.3f, burst.colors = {{1, 0.5f, 0, 1}}, burst.shapes = {"round"};
    burst.sortingOrder = 8;
    eng::TextLabel* label = nullptr;
    if (fontInstalled()) {
        auto& o = engine->createObject("Label");
        o.setPosition({-4, -2.5f, 0});
        label = &o.addComponent<eng::TextLabel>();
        label->text = "AB", label->fontSize = 0.4f, label->color = {0, 0, 0, 1};
        label->outline = 0.05f, label->outlineColor = {1, 1, 1, 1};
        label->sortingOrder = 5;
    }
    using Change = std::function<void()>;
    auto move = [](eng::GameObject& o, float x, float y) -> Change {
        return [&o, x, y] { o.setPosition(Vec3{x, y, o.position().z}); };
    };
    auto turn = [](eng::GameObject& o, float z) -> Change {
        return [&o, z] { o.setLocalEuler(Vec3{0, 0, z}); };
    };
    auto grow = [](eng::GameObject& o, float x, float y) -> Change {
        return [&o, x, y] { o.setLocalScale(Vec3{x, y, 1}); };
    };
    auto show = [](eng::GameObject& o, bool on) -> Change { return [&o, on] { o.setActive(on); }; };
    const Color teal{0, 1, 1, 0.4f};
    auto relabel = [&] {
        if (label) label->text = "ABC";
    };
    struct Step {
        const char* what;
        Change change;
        bool small; // drawn again in part, not whole
    };
    std::vector<Step> steps = {
        {"the first picture", [] {}, false},
        {"a sprite moves a little", move(mover, -3.93f, 1.05f), true},
        {"and again", move(mover, -3.81f, 1.11f), true},
        {"a sprite turns", turn(turner, 17), true},
        {"and turns on", turn(turner, 31), true},
        {"a sprite grows", grow(grower, 1.13f, 1.13f), true},
        {"and grows on", grow(grower, 1.29f, 1.21f), true},
        {"one appears", show(comer, true), true},
        {"one goes", show(comer, false), true},
        {"colour and alpha change", [&] { high.color = teal; }, true},
        {"half off the view it moves", move(edge, 6.1f, 3.3f), true},
        {"a label changes its text", relabel, true},
        {"a burst starts", [&] { burst.play(); }, true},
        {"the burst flies", [] {}, true},
        {"and flies on", [] {}, true},
        {"two overlapping sprites change places in the drawing order",
         [&] { low.sortingOrder = 4, high.sortingOrder = 3; }, false},
        {"nothing changes", [] {}, true},
        {"the background goes: the camera's fill shows", show(background, false), false},
        {"over the fill a sprite moves", move(mover, -3.5f, 0.8f), true},
        {"the background comes back", show(background, true), false},
        {"the camera moves", move(cam.gameObject(), 0.37f, 0), false},
        {"then a sprite moves", move(mover, -3.2f, 0.6f), true},
    };
    // While only the top one moves, the layers under it become still layers, drawn once; a
    // big veil over them is drawn whole; a change under them makes them be drawn anew.
    std::vector<Step> still;
    for (int i = 0; i < 14; ++i)
        still.push_back({"the top sprite wiggles", move(top, 0.05f * float(i % 3), -2), true});
    still.push_back({"a veil comes over all", show(veil, true), false});
    for (int i = 0; i < 3; ++i)
        still.push_back({"the veil moves", move(veil, 0.2f * float(i), 0.1f), false});
    still.push_back({"the veil goes", show(veil, false), false});
    still.push_back({"a still layer moves", move(mover, -3.9f, 1), true});
    still.push_back({"the top sprite wiggles on", move(top, 0.3f, -2), true});
    steps.insert(steps.begin() + 1, still.begin(), still.end());
    for (int i = 0; i < 12; ++i)
        steps.push_back(
            {"the top sprite wiggles again", move(top, 0.05f * float(i % 3), -2), true});
    steps.push_back({"the camera moves over still layers", move(cam.gameObject(), 0, 0), false});
    steps.push_back({"and the top sprite wiggles", move(top, 0.2f, -2), true});
    constexpr int kW = 640, kH = 360;
    Target part, whole;
    ASSERT_NE(part.renderer, nullptr) << SDL_GetError();
    ASSERT_NE(whole.renderer, nullptr) << SDL_GetError();
    eng::sdl::SceneRenderer kept(part.renderer, kFixtures), fresh(whole.renderer, kFixtures);
    kept.keepPicture(true, part.surface->format->format);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        frame(1.0 / 60);
        kept.prepare(*engine, {kW, kH});
        bool drew = kept.render();
        fresh.draw(*engine, {kW, kH});
        EXPECT_TRUE(samePicture(part, whole));
        if (step.small) {
            EXPECT_LT(kept.stats().pixels, kW * kH / 2);
        } else {
            EXPECT_EQ(kept.stats().pixels, kW * kH);
        }
        EXPECT_EQ(drew, kept.stats().pixels > 0);
    }
    EXPECT_GT(kept.stats().stills, 0);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// On a 4:3 screen the picture reaches past the 16:9 safe area: there only the backdrop and what
// follows the screen's edge draw, in a picture drawn where it changed as in a whole one.
TEST_F(DrawTest, PastTheSafeAreaOnlyBackdropAndTheScreensEdgeDrawWhereTheyChanged) {
    auto& cam = camera();
    cam.minAspect = 4.0f / 3, cam.maxAspect = 21.0f / 9;
    sprite("Backdrop", "quarters", {0, 0, 0}, {12.8f, 9.6f}, 0).backdrop = true;
    auto& across = sprite("Across", "round", {-3, -3.6f, 0}, {1, 1}, 1).gameObject();
    auto& parked = sprite("Parked", "white", {3.81f, -4.42f, 0}, {1, 0.6f}, 2).gameObject();
    auto& strip = sprite("Strip", "white", {0, 4.4f, 0}, {12.8f, 0.8f}, 3);
    strip.screenEdge = true;
    auto& top = sprite("Top", "round", {0, 0, 0}, {0.7f, 0.7f}, 9).gameObject();
    using Change = std::function<void()>;
    auto move = [](eng::GameObject& o, float x, float y) -> Change {
        return [&o, x, y] { o.setPosition(Vec3{x, y, o.position().z}); };
    };
    struct Step {
        const char* what;
        Change change;
        long most; // pixels drawn at most; -1: the whole picture
    };
    constexpr int kW = 480, kH = 360; // of the 640 x 360 target
    std::vector<Step> steps = {
        {"the first picture", [] {}, -1},
        {"a sprite on the safe area's edge moves", move(across, -2.9f, -3.5f), kW * kH / 4},
        {"a parked one moves past the edge: nothing shows", move(parked, 3.7f, -4.3f), 0},
        {"the screen's edge strip moves there", move(strip.gameObject(), 0, -4.4f), kW * kH / 2},
    };
    for (int i = 0; i < 14; ++i)
        steps.push_back(
            {"the top sprite wiggles", move(top, 0.05f * float(i % 3), 0), kW * kH / 4});
    steps.push_back({"the parked one comes in", move(parked, 3.7f, -3), kW * kH / 4});
    Target part, whole;
    ASSERT_NE(part.renderer, nullptr) << SDL_GetError();
    ASSERT_NE(whole.renderer, nullptr) << SDL_GetError();
    eng::sdl::SceneRenderer kept(part.renderer, kFixtures), fresh(whole.renderer, kFixtures);
    kept.keepPicture(true, part.surface->format->format);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        frame(1.0 / 60);
        kept.prepare(*engine, {kW, kH});
        kept.render();
        fresh.draw(*engine, {kW, kH});
        EXPECT_TRUE(samePicture(part, whole));
        if (step.most < 0) {
            EXPECT_EQ(kept.stats().pixels, kW * kH);
        } else {
            EXPECT_LE(kept.stats().pixels, step.most);
        }
    }
    EXPECT_GT(kept.stats().stills, 0);
    // A snapshot draws the same way: the parked sprite past the edge leaves no pixel.
    move(parked, 3.81f, -4.42f)();
    frame(1.0 / 60);
    Picture shown(*engine, kW, kH);
    parked.setActive(false);
    frame(1.0 / 60);
    Picture gone(*engine, kW, kH);
    ASSERT_TRUE(shown.ok() && gone.ok()) << shown.error() << gone.error();
    EXPECT_TRUE(shown == gone);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// A window resized again and again (an edge dragged) keeps its one still-layer texture while
// it is no bigger than that texture: OpenGL renderers keep the pixels of every size of target
// ever made. Drawn into the corner of a bigger texture, each picture is the one drawn whole.
TEST_F(DrawTest, AResizedWindowKeepsItsStillLayerTexture) {
    camera(0);
    sprite("Background", "quarters", {0, 0, 0}, {12.8f, 7.2f}, 0);
    sprite("Middle", "round", {-3, 1, 0}, {2, 2}, 1);
    eng::GameObject* top = &sprite("Top", "round", {2, -1, 0}, {1, 1}, 2).gameObject();
    Target part, whole;
    ASSERT_NE(part.renderer, nullptr) << SDL_GetError();
    ASSERT_NE(whole.renderer, nullptr) << SDL_GetError();
    eng::sdl::SceneRenderer kept(part.renderer, kFixtures);
    kept.keepPicture(true, part.surface->format->format);
    struct Size {
        int w, h;
    };
    for (Size size : {Size{640, 360}, Size{600, 338}, Size{620, 349}, Size{503, 283}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        const long stills = kept.stats().stills;
        for (int i = 0; i < 40; ++i) { // sizes settle, and all but the top one become still
            top->setPosition({2 + 0.05f * float(i % 3), -1, 0});
            frame(1.0 / 60);
            kept.prepare(*engine, {float(size.w), float(size.h)});
            kept.render();
        }
        EXPECT_GT(kept.stats().stills, stills);
        EXPECT_EQ(kept.stats().stillTextures, 1);
        eng::sdl::SceneRenderer fresh(whole.renderer, kFixtures);
        fresh.draw(*engine, {float(size.w), float(size.h)});
        for (int y = 0; y < size.h; ++y)
            ASSERT_EQ(
                std::memcmp(static_cast<char*>(part.surface->pixels) + y * part.surface->pitch,
                            static_cast<char*>(whole.surface->pixels) + y * whole.surface->pitch,
                            size_t(size.w) * 4),
                0)
                << "row " << y;
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(DrawTest, SpriteWithAMissingImageIsReportedOnceAndTheRestDraws) {
    camera();
    auto& a = engine->createObject("Ghost");
    a.addComponent<eng::SpriteRenderer>().image = "no_such_image";
    auto& b = engine->createObject("Shown");
    b.setPosition({2, 0, 0});
    auto& s = b.addComponent<eng::SpriteRenderer>();
    s.image = "white";
    s.color = {1, 0, 0, 1};
    Picture p(*engine, 640, 360);
    ASSERT_TRUE(p.ok()) << p.error();
    EXPECT_TRUE(near(p.at(2, 0), {255, 0, 0}));
    EXPECT_TRUE(near(p.at(0, 0), kBackground));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no_such_image"), std::string::npos) << errors[0];
}

TEST_F(DrawTest, SnapshotReportsWhatWentWrong) {
    camera();
    std::string error;
    EXPECT_FALSE(eng::sdl::snapshot(*engine, kFixtures, "/proc/no/such/dir/x.png", error));
    EXPECT_NE(error.find("x.png"), std::string::npos) << error;
    error.clear();
    EXPECT_FALSE(
        eng::sdl::snapshot(*engine, kFixtures, ::testing::TempDir() + "zero.png", error, 0, 10));
    EXPECT_FALSE(error.empty());
}

// A run keeps one snapshot renderer; while a sprite's size moves from picture to picture (a
// renderer would then draw it coarse), each picture is still the one a new renderer draws.
TEST_F(DrawTest, ARunsSnapshotsAreThoseOfAFreshRenderer) {
    loadScene("draw_scene.json");
    auto& o = engine->createObject("Grower");
    auto& s = o.addComponent<eng::SpriteRenderer>();
    s.image = "round";
    s.color = {0, 1, 0, 1};
    eng::sdl::Snapshotter run(kFixtures);
    std::string dir = ::testing::TempDir(), error;
    for (int i = 0; i < 4; ++i) {
        o.setLocalScale({1 + 0.37f * float(i), 1 + 0.21f * float(i), 1});
        frame(1.0 / 60);
        ASSERT_TRUE(run.write(*engine, dir + "run.png", error, 640, 360)) << error;
        ASSERT_TRUE(run.report(true, &error)) << error;
        ASSERT_TRUE(eng::sdl::snapshot(*engine, kFixtures, dir + "fresh.png", error, 640, 360))
            << error;
        EXPECT_EQ(readFile(dir + "run.png"), readFile(dir + "fresh.png")) << "picture " << i;
    }
    ASSERT_TRUE(run.write(*engine, dir + "small.png", error, 320, 180)) << error; // a new size
    ASSERT_TRUE(run.report(true, &error)) << error;
    ASSERT_TRUE(eng::sdl::snapshot(*engine, kFixtures, dir + "fresh.png", error, 320, 180));
    EXPECT_EQ(readFile(dir + "small.png"), readFile(dir + "fresh.png"));
    EXPECT_TRUE(errors.empty());
}

// Pictures asked for in quick succession are written side by side; each file is the one a
// picture written alone would be, and a file asked for twice holds the later picture.
TEST_F(DrawTest, PicturesWrittenSideBySideAreThoseWrittenOneByOne) {
    loadScene("draw_scene.json");
    auto& o = engine->createObject("Mover");
    auto& s = o.addComponent<eng::SpriteRenderer>();
    s.image = "round";
    eng::sdl::Snapshotter run(kFixtures);
    std::string dir = ::testing::TempDir() + "side_by_side_" + std::to_string(::getpid()) + "/";
    std::string error;
    constexpr int kPictures = 12; // more than wait at once: the later ones wait their turn
    auto pose = [&](int i) {
        o.setPosition({-4 + 0.7f * float(i), 0.3f * float(i % 3), 0});
        s.color = {float(i) / kPictures, 1 - float(i) / kPictures, 0.5f, 1};
        frame(1.0 / 60);
    };
    // run1.png is asked for twice, first big (slow to write): the second waits for the first,
    // then holds its picture.
    pose(0);
    ASSERT_TRUE(run.write(*engine, dir + "run1.png", error, 1920, 1080)) << error;
    for (int i = 0; i < kPictures; ++i) {
        pose(i);
        ASSERT_TRUE(run.write(*engine, dir + "run" + std::to_string(i) + ".png", error, 640, 360))
            << error;
    }
    for (int i = 0; i < kPictures; ++i) {
        pose(i);
        ASSERT_TRUE(eng::sdl::snapshot(*engine, kFixtures,
                                       dir + "alone" + std::to_string(i) + ".png", error, 640, 360))
            << error;
    }
    ASSERT_TRUE(run.report(true, &error)) << error;
    expectRunsAsAlone(dir, kPictures);
    EXPECT_NE(readFile(dir + "run0.png"), readFile(dir + "run2.png"));
    EXPECT_TRUE(errors.empty());
    std::filesystem::remove_all(dir);
}

// A file that opens but cannot take the picture (a full disk) is a failure too, told once to
// the one who asked for it; the pictures around it are written.
TEST_F(DrawTest, APictureThatCannotBeWrittenIsReported) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    camera();
    eng::sdl::Snapshotter run(kFixtures);
    std::string dir = ::testing::TempDir(), error;
    ASSERT_TRUE(run.write(*engine, "/dev/full", error, 640, 360)) << error; // it opens
    EXPECT_FALSE(run.report(true, &error));
    EXPECT_NE(error.find("/dev/full"), std::string::npos) << error;
    EXPECT_NE(error.find("No space left"), std::string::npos) << error;
    EXPECT_TRUE(run.report(true)); // told once

    std::vector<std::string> told;
    auto tell = [&](const std::string& e) { told.push_back(e); };
    std::filesystem::remove(dir + "before.png");
    ASSERT_TRUE(run.write(*engine, dir + "before.png", error, 640, 360, tell)) << error;
    ASSERT_TRUE(run.write(*engine, "/dev/full", error, 640, 360, tell)) << error;
    ASSERT_TRUE(run.write(*engine, dir + "after.png", error, 640, 360, tell)) << error;
    EXPECT_TRUE(run.report(true)); // a failure with someone to tell is theirs
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("/dev/full"), std::string::npos) << told[0];
    EXPECT_EQ(readFile(dir + "before.png").substr(0, 4), "\x89PNG");
    EXPECT_EQ(readFile(dir + "before.png"), readFile(dir + "after.png"));

    // A file that cannot be opened fails at once, and no one is told later.
    EXPECT_FALSE(run.write(*engine, "/proc/no/such/dir/x.png", error, 640, 360, tell));
    EXPECT_NE(error.find("x.png"), std::string::npos) << error;
    EXPECT_TRUE(run.report(true));
    EXPECT_EQ(told.size(), 1u);
}

// A picture shows the scene as it was when it was asked for, though the scene moves on (and
// its objects go) before the picture is drawn: each file is the one written alone then.
TEST_F(DrawTest, APictureShowsTheSceneWhenItWasAskedFor) {
    loadScene("draw_scene.json");
    auto& o = engine->createObject("Mover");
    auto& s = o.addComponent<eng::SpriteRenderer>();
    auto& t = engine->createObject("Caption").addComponent<eng::TextLabel>();
    t.fontSize = 0.6f;
    eng::sdl::Snapshotter run(kFixtures);
    std::string dir = ::testing::TempDir() + "as_asked_" + std::to_string(::getpid()) + "/";
    std::string error;
    // A big first picture keeps the drawers busy while the scene changes under the others.
    ASSERT_TRUE(run.write(*engine, dir + "big.png", error, 1920, 1080)) << error;
    constexpr int kPictures = 6;
    for (int i = 0; i < kPictures; ++i) {
        o.setPosition({-4 + 1.3f * float(i), 0.4f * float(i % 2), 0});
        s.image = i % 2 ? "round" : "quarters";
        s.color = {1, 1 - float(i) / kPictures, 0.5f, 1};
        t.text = "Car " + std::to_string(i);
        auto& doomed = engine->createObject("Doomed");
        doomed.setPosition({0, -2, 0});
        doomed.addComponent<eng::SpriteRenderer>().image = "white";
        frame(1.0 / 60);
        std::string n = std::to_string(i);
        ASSERT_TRUE(
            eng::sdl::snapshot(*engine, kFixtures, dir + "alone" + n + ".png", error, 640, 360))
            << error;
        ASSERT_TRUE(run.write(*engine, dir + "run" + n + ".png", error, 640, 360)) << error;
        // At once, before it is drawn: everything it showed changes or goes.
        s.image = "white", s.color = {0, 0, 0, 1}, t.text = "gone";
        o.setPosition({0, 0, 0});
        doomed.destroy();
        frame(1.0 / 60);
    }
    ASSERT_TRUE(run.report(true, &error)) << error;
    expectRunsAsAlone(dir, kPictures);
    EXPECT_NE(readFile(dir + "run0.png"), readFile(dir + "run1.png"));
    EXPECT_TRUE(errors.empty()) << errors.front();
    std::filesystem::remove_all(dir);
}

// What a picture cannot draw (an image that is missing) is logged to the engine's log on the
// thread that asks for the report, not by the thread that drew it; once, though pictures on
// other backdrops are drawn by other renderers.
TEST_F(DrawTest, WhatAPictureCannotDrawIsLoggedOnceOnTheGameThread) {
    camera();
    auto& backdrop = engine->createObject("Backdrop");
    auto& b = backdrop.addComponent<eng::SpriteRenderer>();
    b.size = Vec2{4, 2};
    b.sortingOrder = -1;
    engine->createObject("Ghost").addComponent<eng::SpriteRenderer>().image = "no_such_image";
    std::vector<std::thread::id> loggedOn;
    engine->log().addListener([&](eng::Log::Level, const std::string&) {
        loggedOn.push_back(std::this_thread::get_id());
    });
    eng::sdl::Snapshotter run(kFixtures);
    std::string dir = ::testing::TempDir(), error;
    const char* backdrops[] = {"white", "round", "quarters", "white"};
    for (const char* image : backdrops) {
        b.image = image;
        frame(1.0 / 60);
        ASSERT_TRUE(run.write(*engine, dir + "ghost_" + image + ".png", error, 320, 180)) << error;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // drawn by now, most likely
    EXPECT_TRUE(errors.empty()) << "logged before the report: " << errors.front();
    ASSERT_TRUE(run.report(true, &error)) << error;
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no_such_image"), std::string::npos) << errors[0];
    for (std::thread::id id : loggedOn)
        EXPECT_EQ(id, std::this_thread::get_id());
}

// A still rasterises nothing under an opaque picture that fills the view (a loading overlay
// over a new scene), and draws what a window's renderer draws: under a cover that lets
// something through, or once the cover is gone, what lies under it is rasterised and shown.
TEST_F(DrawTest, AStillRasterisesNothingUnderItsCover) {
    camera();
    sprite("Under", "round", {-3, 0, 0}, {2, 1}, 0);
    auto& cover = sprite("Cover", "white", {0, 0, 0}, {12.8f, 7.2f}, 1);
    sprite("Over", "quarters", {3, 0, 0}, {1, 1}, 2);
    struct Case {
        const char* what;
        const char* image;
        bool active;
        long rasterized; // by the still
    } cases[] = {
        {"opaque over the whole view", "white", true, 2},
        {"over the whole view, its corners see-through", "disc", true, 3},
        {"no cover", "white", false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cover.image = c.image;
        cover.gameObject().setActive(c.active);
        frame(1.0 / 60);
        Target stillTarget, windowTarget;
        ASSERT_NE(stillTarget.renderer, nullptr) << SDL_GetError();
        ASSERT_NE(windowTarget.renderer, nullptr) << SDL_GetError();
        eng::sdl::SceneRenderer still(stillTarget.renderer, kFixtures),
            window(windowTarget.renderer, kFixtures);
        still.rasterizeHidden(false);
        still.draw(*engine, {640, 360});
        window.draw(*engine, {640, 360});
        EXPECT_EQ(still.stats().rasterized, c.rasterized);
        EXPECT_EQ(window.stats().rasterized, c.active ? 3 : 2);
        EXPECT_TRUE(samePicture(stillTarget, windowTarget));
    }
    // The same still renderer, once its cover goes, draws what was under it.
    Target a, b;
    eng::sdl::SceneRenderer still(a.renderer, kFixtures), window(b.renderer, kFixtures);
    still.rasterizeHidden(false);
    cover.image = "white";
    cover.gameObject().setActive(true);
    frame(1.0 / 60);
    still.draw(*engine, {640, 360});
    cover.gameObject().setActive(false);
    frame(1.0 / 60);
    still.draw(*engine, {640, 360});
    window.draw(*engine, {640, 360});
    EXPECT_TRUE(samePicture(a, b));
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// A first picture wanted at once rasterises only what lies in the view, by where its corners
// are, turned or not; what lies near it (by the reach of its turning) comes with the next look.
// The picture is the same.
TEST_F(DrawTest, AFirstPictureRasterisesOnlyWhatIsInTheView) {
    camera(); // 12.8 x 7.2 world units at 50 pixels a unit
    auto turned = [&](const char* name, const char* image, Vec3 at, Vec2 size, float turn) {
        sprite(name, image, at, size).gameObject().setEulerAngles({0, 0, turn});
    };
    turned("Inside", "quarters", {0, 0, 0}, {2, 2}, 0);
    turned("Edge", "round", {6.6f, 0, 0}, {1, 1}, 0);       // half in, past the right edge
    turned("Poking", "disc", {7.6f, -2, 0}, {3, 0.4f}, 30); // only its turned end is in
    turned("Above", "white", {0, 4.2f, 0}, {6, 0.8f}, 0);   // just over the top edge
    turned("Upright", "white", {8, 0, 0}, {4, 0.4f}, 90);   // out, though not unturned
    frame(1.0 / 60);
    Target first, usual;
    eng::sdl::SceneRenderer soon(first.renderer, kFixtures), window(usual.renderer, kFixtures);
    soon.rasterizeNearby(false);
    soon.draw(*engine, {640, 360});
    window.draw(*engine, {640, 360});
    EXPECT_EQ(soon.stats().rasterized, 3);
    EXPECT_EQ(window.stats().rasterized, 5);
    EXPECT_TRUE(samePicture(first, usual));
    soon.rasterizeNearby(true);
    soon.draw(*engine, {640, 360});
    EXPECT_EQ(soon.stats().rasterized, 5);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(DrawTest, LabelsHaveTheirCapHeightAlignmentAndOutline) {
    if (!fontInstalled()) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    camera();
    auto label = [&](const char* name, Vec3 at, Color color, const char* align, float outline) {
        auto& o = engine->createObject(name);
        o.setPosition(at);
        auto& t = o.addComponent<eng::TextLabel>();
        t.text = "HH";
        t.fontSize = 1; // 100 pixels at this camera
        t.color = color;
        t.align = align;
        t.outline = outline;
        t.outlineColor = {1, 1, 0, 1};
        return &t;
    };
    label("Left", {-1, 2, 0}, {1, 0, 0, 1}, "left", 0);
    label("Right", {1, -2, 0}, {0, 0, 1, 1}, "right", 0);
    label("Outlined", {-4, -2, 0}, {0, 0, 0, 1}, "center", 0.1f);
    Picture p(*engine, 1280, 720);
    ASSERT_TRUE(p.ok()) << p.error();
    Box red = boundsOf(p, [](Rgb c) { return c.r > 200 && c.g < 60 && c.b < 60; });
    Box blue = boundsOf(p, [](Rgb c) { return c.b > 200 && c.r < 60 && c.g < 60; });
    Box black = boundsOf(p, [](Rgb c) { return c.r < 40 && c.g < 40 && c.b < 40; });
    Box yellow = boundsOf(p, [](Rgb c) { return c.r > 200 && c.g > 200 && c.b < 60; });
    ASSERT_FALSE(red.empty() || blue.empty() || black.empty() || yellow.empty());

    // World (-1, 2) is pixel (540, 160): a left-aligned label starts there, its caps centred on it.
    EXPECT_NEAR(red.y1 - red.y0 + 1, 100, 3);
    EXPECT_NEAR((red.y0 + red.y1) / 2.0, 160, 3);
    EXPECT_GE(red.x0, 540);
    EXPECT_LE(red.x0, 560);
    // World (1, -2) is pixel (740, 560): a right-aligned label ends there.
    EXPECT_LE(blue.x1, 740);
    EXPECT_GE(blue.x1, 720);
    EXPECT_NEAR((blue.y0 + blue.y1) / 2.0, 560, 3);
    // Centred at world (-4, -2) = pixel (240, 560), with a 10-pixel outline around the glyphs.
    EXPECT_NEAR((black.x0 + black.x1) / 2.0, 240, 3);
    EXPECT_NEAR(black.x0 - yellow.x0, 10, 3);
    EXPECT_NEAR(yellow.x1 - black.x1, 10, 3);
    EXPECT_NEAR(yellow.y1 - yellow.y0, black.y1 - black.y0 + 20, 4);
}

class ParticleDrawTest : public DrawTest {
  protected:
    eng::ParticleEffect& burst(Vec3 at) {
        auto& o = engine->createObject("Burst");
        o.setPosition(at);
        auto& e = o.addComponent<eng::ParticleEffect>();
        e.count = 1, e.duration = 0, e.lifetime = 1, e.speed = 2, e.spread = 0, e.direction = 0;
        e.gravity = -4, e.size = 0.2f;
        e.colors = {{1, 0, 0, 1}};
        e.shapes = {"white"};
        return e;
    }
    static bool reddish(Rgb c) { return c.r > c.b + 20; }
};

TEST_F(ParticleDrawTest, BurstFliesItsWayAndFadesOut) {
    camera();
    auto& e = burst({-3, 1, 0});
    frame(0.1);
    e.play();
    frame(0.5); // half a life: 0.7 to 1.3 units out to the right, 0.5 down
    Picture mid(*engine, 1280, 720);
    ASSERT_TRUE(mid.ok()) << mid.error();
    Box b = boundsOf(mid, reddish);
    ASSERT_FALSE(b.empty());
    Vec2 lo = engine->mainCamera()->worldToScreen({-3 + 0.55f, 1 - 0.65f, 0}, {1280, 720});
    Vec2 hi = engine->mainCamera()->worldToScreen({-3 + 1.45f, 1 - 0.35f, 0}, {1280, 720});
    EXPECT_GE(b.x0, lo.x - 2);
    EXPECT_LE(b.x1, hi.x + 2);
    EXPECT_GE(b.y0, 720 - hi.y - 2);
    EXPECT_LE(b.y1, 720 - lo.y + 2);

    Picture again(*engine, 1280, 720);
    EXPECT_TRUE(mid == again) << "the same moment draws the same particles";

    frame(0.45); // near the end of life: faint
    Picture late(*engine, 1280, 720);
    int strongest = 0;
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x)
            strongest = std::max(strongest, late.pixel(x, y).r - kBackground.r);
    EXPECT_GT(strongest, 0) << "still there";
    EXPECT_LT(strongest, (255 - kBackground.r) / 3) << "but fading out";

    frame(0.2); // past its life
    Picture gone(*engine, 1280, 720);
    EXPECT_TRUE(boundsOf(gone, reddish).empty());
}

TEST(ParticleMotion, LoopKeepsEmittingAndABurstEnds) {
    eng::ComponentRegistry registry;
    eng::registerEngineComponents(registry);
    eng::Engine engine(registry);
    auto& e = engine.createObject("Fountain").addComponent<eng::ParticleEffect>();
    e.count = 10, e.duration = 0.5, e.lifetime = 1;
    e.loop = true;
    // Each slot emits every half second and lives a second: two generations alive at once.
    EXPECT_EQ(eng::sdl::particlesAt(e, 7, 10.2).size(), 20u);
    EXPECT_EQ(eng::sdl::particlesAt(e, 7, 0.22).size(), 5u);
    e.loop = false;
    EXPECT_EQ(eng::sdl::particlesAt(e, 7, 0.22).size(), 5u);
    EXPECT_TRUE(eng::sdl::particlesAt(e, 7, 1.6).empty());
    EXPECT_TRUE(eng::sdl::particlesAt(e, 7, -0.1).empty());
    // Another seed, another burst.
    auto a = eng::sdl::particlesAt(e, 7, 0.4), b = eng::sdl::particlesAt(e, 8, 0.4);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_NE(a[0].position, b[0].position);
}

} // namespace
