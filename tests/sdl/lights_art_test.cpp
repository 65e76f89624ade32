// The front lights as a child sees them on each car's nose: nothing of a light, its beam
// included, reaches past the front of the car.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "engine/sdl/svg_image.h"

namespace {

std::string read(const std::string& path) {
    std::ifstream in(std::string(CARCARE_TEST_DIR) + "/../" + path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
std::string asset(const std::string& name) {
    return read("assets/" + name + ".svg");
}

struct Picture {
    SDL_Surface* s;
    Picture(const std::string& name, int w, int h) {
        std::string error;
        SDL_Surface* raw = eng::sdl::rasterizeSvg(asset(name), w, h, error);
        s = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        SDL_FreeSurface(raw);
    }
    ~Picture() { SDL_FreeSurface(s); }
    bool inked(int x, int y) const {
        if (x < 0 || y < 0 || x >= s->w || y >= s->h) return false;
        return static_cast<const Uint8*>(s->pixels)[y * s->pitch + x * 4 + 3] > 16;
    }
};

// One pixel per art unit (100 a world unit): a car is 520 x 240 about its centre, a light 40 x
// 40 at the scale and place of the front lights' prefab.
TEST(LightsArt, NoFrontLightShowsPastTheCarsNose) {
    auto lights = nlohmann::json::parse(read("scenes/prefabs/front_lights.json"));
    const int size = int(40 * lights["scale"][0].get<float>() + 0.5f);
    const int cx = 260 + int(100 * lights["position"][0].get<float>() + 0.5f);
    for (const char* car : {"car1", "car2", "car3"}) {
        Picture body(car, 520, 240);
        ASSERT_TRUE(body.s);
        int nose = 0; // the car's front-most ink
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 520; ++x)
                if (body.inked(x, y)) nose = std::max(nose, x);
        for (const char* light : {"frontlight_round", "frontlight_yellow", "frontlight_blue",
                                  "frontlight_heart", "frontlight_star"}) {
            Picture lamp(light, size, size);
            ASSERT_TRUE(lamp.s);
            int front = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    if (lamp.inked(x, y)) front = std::max(front, cx - size / 2 + x);
            EXPECT_LE(front, nose) << light << " on " << car;
        }
    }
}

} // namespace
