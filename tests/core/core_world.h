#pragma once
// A small world for game-core tests: the engine with the core's components, scenes given as
// JSON text, the log kept, and a finger that presses at world points.
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/ads_service.h"
#include "core/register.h"
#include "engine/builtin.h"
#include "engine/engine.h"
#include "engine/scene_loader.h"
#include "engine/texts.h"

namespace coretest {

inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// An ads service that shows nothing and counts what it was asked to show.
struct CountingAds : core::AdsService {
    int interstitials = 0, banners = 0, bannersHidden = 0;
    void InitializeAds() override {}
    void showBanner() override { ++banners; }
    void HideBanner() override { ++bannersHidden; }
    void ShowInterstitial() override { ++interstitials; }
    void ShowRewardedAd(std::function<void()>, std::function<void()>) override {}
    void RateUs() override {}
};

struct CoreWorld {
    explicit CoreWorld(std::function<void(eng::ComponentRegistry&)> extra = {}) {
        eng::registerEngineComponents(registry);
        core::registerCoreComponents(registry);
        if (extra) extra(registry);
        engine = std::make_unique<eng::Engine>(registry);
        engine->setScenes(scenes);
        eng::texts().setDirectory(std::string(CARCARE_SOURCE_DIR) + "/assets/texts");
        eng::texts().use("en");
        engine->log().addListener([this](eng::Log::Level level, const std::string& line) {
            (level == eng::Log::Level::Error ? errors : lines).push_back(line);
        });
    }

    void addScene(const std::string& name, const std::string& json) {
        scenes->addScene(name, json);
    }
    // One of the game's own prefabs, scenes/prefabs/NAME.json.
    void addGamePrefab(const std::string& name) {
        scenes->addPrefab(
            name, readFile(std::string(CARCARE_SOURCE_DIR) + "/scenes/prefabs/" + name + ".json"));
    }
    void start(const std::string& name) { engine->startScene(name); }
    void frame() { engine->runFrame(1.0 / 60, 1.0 / 60); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    void seconds(double s) { frames(int(s * 60 + 0.5)); }
    // Runs frames until `done` holds; false when it did not within `limit` seconds.
    bool until(const std::function<bool()>& done, double limit = 10) {
        for (int i = 0; i < int(limit * 60); ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    eng::Vec2 screenOf(eng::Vec3 world) const { return engine->worldToScreen(world); }
    void pointer(bool held, eng::Vec3 world) { engine->input().setPointer(held, screenOf(world)); }
    // Press on the next frame, release on the one after.
    void tap(eng::Vec3 world) {
        pointer(true, world);
        frame();
        pointer(false, world);
        frame();
    }
    void tap(const std::string& object) { tap(engine->get(object).position()); }
    int count(const std::string& line) const {
        int n = 0;
        for (auto& l : lines)
            n += l == line;
        return n;
    }
    eng::GameObject& get(const std::string& name) { return engine->get(name); }

    eng::ComponentRegistry registry;
    std::shared_ptr<eng::SceneLibrary> scenes = std::make_shared<eng::SceneLibrary>();
    std::unique_ptr<eng::Engine> engine;
    std::vector<std::string> lines, errors;
};

} // namespace coretest
