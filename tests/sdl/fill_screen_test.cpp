// Every scene's picture fills landscape screens from 4:3 to 21:9: no bars at the edges, what a
// child touches keeps its place in the 16:9 middle, and past that middle nothing shows but
// backdrop and what follows the screen's edges (what waits outside the middle stays unseen).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "app/game.h"
#include "core/home_button.h"
#include "engine/engine.h"
#include "engine/joystick.h"
#include "engine/physics.h"
#include "engine/sdl/scene_renderer.h"
#include "engine/sprite.h"

namespace {

// Draws each scene listed in scenes/build.json into memory at four screen sizes and checks both
// the objects' places and the pixels. Each pairing of scene and screen gets an engine of its own,
// run for 300 frames before anything is measured. The 16:9 pass records where touchable things
// stand, and the later passes compare against that record, so it has to come first. The other
// sizes are drawn a second time with everything but backdrop and screen-edge renderers switched
// off; outside the middle the two pictures must match pixel for pixel.
const std::string kRoot = CARCARE_SOURCE_DIR;

struct Screen {
    const char* name;
    int w, h;
};

// The scene as the window would show it on that screen, drawn by a renderer of its own.
SDL_Surface* picture(eng::Engine& engine, const std::string& assets, const Screen& s) {
    // 32 bits a pixel, which pixel() relies on when it reads the surface as Uint32 values.
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, s.w, s.h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    // Also reached when the surface itself could not be made: SDL_FreeSurface takes null, and the
    // caller reads the reason from SDL_GetError.
    if (!renderer) {
        SDL_FreeSurface(target);
        return nullptr;
    }
    {
        // The inner block ends this object's life before the SDL renderer it was given is
        // destroyed.
        eng::sdl::SceneRenderer draw(renderer, assets);
        draw.draw(engine, {float(s.w), float(s.h)});
        // SDL queues drawing commands; without the flush the surface could be read before they
        // reach it.
        SDL_RenderFlush(renderer);
    }
    // A software renderer does not own its surface, so the picture outlives it and the caller must
    // free it.
    SDL_DestroyRenderer(renderer);
    return target;
}

// The pitch counts bytes, so a quarter of it is the row's step in Uint32s. Nothing checks the
// range: x and y must lie inside the surface.
Uint32 pixel(SDL_Surface* s, int x, int y) {
    return static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x];
}

TEST(FillTheScreen, EveryScenePictureReachesTheCornersAndShowsOnlyBackdropPastTheMiddle) {
    const Screen screens[] = {
        {"16:9", 448, 252}, {"4:3", 400, 300}, {"16:10", 400, 250}, {"21:9", 588, 252}};
    const std::string assets = kRoot + "/assets";
    std::ifstream list(kRoot + "/scenes/build.json");
    const auto build = nlohmann::json::parse(list);
    for (const auto& entry : build["scenes"]) {
        const std::string name = entry["name"];
        // Keyed by object path and kept across the screens of one scene, since each screen builds
        // its objects anew.
        std::map<std::string, eng::Vec3> at16x9; // touchable things' places
        for (const Screen& s : screens) {
            SCOPED_TRACE(name + " at " + s.name);
            eng::EngineConfig config;
            config.screen = {float(s.w), float(s.h)};
            eng::Engine engine(app::gameRegistry(), config);
            app::setUpGame(engine, {kRoot + "/scenes", assets, ::testing::TempDir() + "fill"});
            engine.startScene(name);
            // 300 steps of 1/60 s make five seconds of game time.
            for (int i = 0; i < 300; ++i) // the boards and cars have come in
                engine.runFrame(1.0 / 60, 1.0 / 60);

            engine.forEachObject([&](eng::GameObject& o) {
                if (!o.activeInHierarchy() || !o.findComponent<eng::BoxCollider>()) return;
                if (o.findComponent<core::HomeButton>() || o.path().find("Ad") == 0)
                    return; // the corners'
                if (s.w == 448) {
                    at16x9[o.path()] = o.position();
                } else if (auto p = at16x9.find(o.path()); p != at16x9.end()) {
                    // Only x is compared, and only for paths the 16:9 pass recorded.
                    EXPECT_NEAR(o.position().x, p->second.x, 1e-3) << o.path();
                }
            });

            SDL_Surface* target = picture(engine, assets, s);
            ASSERT_NE(target, nullptr) << SDL_GetError();
            // One pixel in from each edge, plus the midlines: 400 x 300 gives x 1, 200, 398 and y
            // 1, 150, 298. Without the centre that leaves eight points.
            const int xs[] = {1, s.w / 2, s.w - 2}, ys[] = {1, s.h / 2, s.h - 2};
            for (int x : xs)
                for (int y : ys) {
                    if (x == s.w / 2 && y == s.h / 2) continue;
                    Uint8 r, g, b;
                    SDL_GetRGB(pixel(target, x, y), target->format, &r, &g, &b);
                    // This exact colour counts as nothing drawn, so no scene's backdrop may have
                    // it at a sampled point.
                    const bool bars = r == 12 && g == 12 && b == 20;
                    EXPECT_FALSE(bars) << "nothing drawn at " << x << "," << y;
                }
            if (s.w != 448) { // past the safe area: backdrop and the screen's edge only
                eng::Camera* cam = engine.mainCamera();
                ASSERT_NE(cam, nullptr);
                const eng::Vec2 size{float(s.w), float(s.h)}, half = cam->safeHalfSize(size);
                // Pixels per world unit: the screen's height over the full height the camera sees.
                const float k = float(s.h) / (2 * cam->halfHeight(size));
                // A pixel of slack where the safe area's edge falls between pixels.
                const int left = int(s.w / 2 - half.x * k) - 1,
                          right = int(s.w / 2 + half.x * k) + 1;
                // If the middle were 448 pixels wide on the 588 screen, left would be 294 - 224 -
                // 1 = 69 and right 294 + 224 + 1 = 519, leaving columns 69 to 518 out of the
                // comparison.
                const int top = int(s.h / 2 - half.y * k) - 1,
                          bottom = int(s.h / 2 + half.y * k) + 1;
                std::vector<eng::Component*> hidden;
                engine.forEachObject([&](eng::GameObject& o) {
                    for (auto& c : o.components()) {
                        auto* r = dynamic_cast<eng::Renderer2D*>(c.get());
                        bool shown = r ? r->backdrop || r->screenEdge : false;
                        if ((r || dynamic_cast<eng::VirtualJoystick*>(c.get())) && !shown &&
                            c->enabled())
                            hidden.push_back(c.get());
                    }
                });
                // Switched off only after the walk over the objects is done. No frame runs between
                // the two pictures, so nothing moves and a differing pixel comes from what was
                // hidden.
                for (eng::Component* c : hidden)
                    c->setEnabled(false);
                SDL_Surface* bare = picture(engine, assets, s);
                ASSERT_NE(bare, nullptr) << SDL_GetError();
                int differ = 0, firstX = -1, firstY = -1;
                // The count goes up for every mismatch outside the middle, but only the first,
                // going row by row, leaves its place for the message.
                for (int y = 0; y < s.h; ++y)
                    for (int x = 0; x < s.w; ++x)
                        if ((x < left || x >= right || y < top || y >= bottom) &&
                            pixel(target, x, y) != pixel(bare, x, y) && differ++ == 0)
                            firstX = x, firstY = y;
                EXPECT_EQ(differ, 0) << "pixels past the safe area that are not backdrop, first at "
                                     << firstX << "," << firstY;
                SDL_FreeSurface(bare);
            }
            SDL_FreeSurface(target);
        }
    }
}

} // namespace
