// Every scene's picture fills landscape screens from 4:3 to 21:9: no bars at the edges, and
// what a child touches keeps its place in the 16:9 middle.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "app/game.h"
#include "core/home_button.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/sdl/scene_renderer.h"

namespace {

const std::string kRoot = CARCARE_SOURCE_DIR;

struct Screen {
    const char* name;
    int w, h;
};

TEST(FillTheScreen, EveryScenePictureReachesTheCornersAndKeepsItsLayout) {
    const Screen screens[] = {
        {"16:9", 448, 252}, {"4:3", 400, 300}, {"16:10", 400, 250}, {"21:9", 588, 252}};
    const std::string assets = kRoot + "/assets";
    std::ifstream list(kRoot + "/scenes/build.json");
    const auto build = nlohmann::json::parse(list);
    for (const auto& entry : build["scenes"]) {
        const std::string name = entry["name"];
        std::map<std::string, eng::Vec3> at16x9; // touchable things' places
        for (const Screen& s : screens) {
            SCOPED_TRACE(name + " at " + s.name);
            eng::EngineConfig config;
            config.screen = {float(s.w), float(s.h)};
            eng::Engine engine(app::gameRegistry(), config);
            app::setUpGame(engine, {kRoot + "/scenes", assets, ::testing::TempDir() + "fill"});
            engine.startScene(name);
            for (int i = 0; i < 90; ++i)
                engine.runFrame(1.0 / 60, 1.0 / 60);

            engine.forEachObject([&](eng::GameObject& o) {
                if (!o.activeInHierarchy() || !o.findComponent<eng::BoxCollider>()) return;
                if (o.findComponent<core::HomeButton>() || o.path().find("Ad") == 0)
                    return; // the corners'
                if (s.w == 448)
                    at16x9[o.path()] = o.position();
                else if (auto p = at16x9.find(o.path()); p != at16x9.end())
                    EXPECT_NEAR(o.position().x, p->second.x, 1e-3) << o.path();
            });

            SDL_Surface* target =
                SDL_CreateRGBSurfaceWithFormat(0, s.w, s.h, 32, SDL_PIXELFORMAT_ARGB8888);
            SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
            ASSERT_NE(renderer, nullptr) << SDL_GetError();
            {
                eng::sdl::SceneRenderer draw(renderer, assets);
                draw.draw(engine, {float(s.w), float(s.h)});
                SDL_RenderFlush(renderer);
            }
            const int xs[] = {1, s.w / 2, s.w - 2}, ys[] = {1, s.h / 2, s.h - 2};
            for (int x : xs)
                for (int y : ys) {
                    if (x == s.w / 2 && y == s.h / 2) continue;
                    Uint32 px = static_cast<Uint32*>(target->pixels)[y * target->pitch / 4 + x];
                    Uint8 r, g, b;
                    SDL_GetRGB(px, target->format, &r, &g, &b);
                    const bool bars = r == 12 && g == 12 && b == 20;
                    EXPECT_FALSE(bars) << "nothing drawn at " << x << "," << y;
                }
            SDL_DestroyRenderer(renderer);
            SDL_FreeSurface(target);
        }
    }
}

} // namespace
