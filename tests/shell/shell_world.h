#pragma once
// A world for shell tests: the game's real start and selection scenes (or a fixture) with the
// engine, core and shell components, a store in a temporary folder, the art catalogue, the
// log, and the ads SDK's "ad" trace lines.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "core/grown_up_gate.h"
#include "core/settings.h"
#include "core/touch_button.h"
#include "engine/store.h"
#include "sdk/ads/network.h"
#include "shell/ads_consent.h"
#include "shell/exit_dialog.h"
#include "shell/register.h"
#include "tests/core/core_world.h"

namespace shelltest {

namespace fs = std::filesystem;

using coretest::readFile;

inline const fs::path kScenes = fs::path(CARCARE_SOURCE_DIR) / "scenes";
inline const fs::path kFixtures = fs::path(CARCARE_TEST_DIR) / "fixtures" / "shell";
inline constexpr double kSplash = 4.5; // seconds until the menu is in place and tappable

struct ShellWorld : coretest::CoreWorld {
    // Store values are written before any scene runs, as a store file left by an earlier run.
    explicit ShellWorld(const std::vector<std::pair<std::string, int>>& stored = {})
        : CoreWorld(shell::registerShellComponents) {
        sdk::ads::Network::reset();
        shell::AdsConsent::isFirstTime = true;
        shell::ExitDialog::exitcheck = true;
        core::GameManager::Instance() = core::GameManager{};
        char tmpl[] = "/tmp/shelltest-XXXXXX";
        dir = mkdtemp(tmpl);
        engine->setStore(std::make_unique<eng::Store>(dir / "store.json"));
        for (auto& [k, v] : stored)
            engine->store().setInt(k, v);
        systemLanguage("C.UTF-8");
        engine->sprites().scanDirectory((fs::path(CARCARE_SOURCE_DIR) / "assets").string());
        engine->onTrace = [this](const std::string& kind, const std::string& text) {
            if (kind == "ad") ads.push_back(text);
        };
        for (auto& e : fs::directory_iterator(kScenes / "prefabs"))
            if (e.path().filename().string().rfind("shell_", 0) == 0 ||
                e.path().stem() == "grown_up_gate" || e.path().stem() == "home_button" ||
                e.path().stem() == "break_time")
                scenes->addPrefab(e.path().stem().string(), readFile(e.path()));
    }
    ~ShellWorld() {
        engine.reset(); // its last calls still reach this world
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // The system's language as the game reads it at launch, and the settings put to work.
    void systemLanguage(const char* lang) {
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        setenv("LANG", lang, 1);
        core::ApplySettings();
    }

    // The game's own start and selection scenes, and a stand-in for the washing stage.
    void gameScenes() {
        scenes->addScene("1Start", readFile(kScenes / "start.json"), "start.json");
        scenes->addScene("2Selection", readFile(kScenes / "selection.json"), "selection.json");
        scenes->addScene("3Washing",
                         R"({"objects": [{"name": "Main Camera", "position": [0, 0, -10],
                                         "components": [{"type": "Camera"}]}]})");
    }
    // The game's own scenes, the start scene played until its menu is in place and tappable.
    void atMenu() {
        gameScenes();
        start("1Start");
        seconds(kSplash);
    }
    void fixture(const std::string& name, const std::string& file) {
        scenes->addScene(name, readFile(kFixtures / file), file);
    }

    // Ad trace lines that begin with `prefix`.
    std::vector<std::string> adLines(const std::string& prefix) const {
        std::vector<std::string> out;
        for (auto& a : ads)
            if (a.rfind(prefix, 0) == 0) out.push_back(a);
        return out;
    }
    bool logged(const std::string& line) const { return count(line) > 0; }
    eng::Vec3 at(const std::string& name) { return get(name).position(); }
    // A tap and the frames the button needs to answer it.
    void press(const std::string& name) {
        tap(name);
        seconds(0.2);
    }

    // The key of an open grown-up gate that shows `digit`.
    eng::GameObject& gateKey(const std::string& gate, int digit) {
        for (auto& k : get(gate).child(0).child(1).children()) {
            if (k->name() != "Keys") continue;
            for (auto& key : k->children())
                if (key->component<core::TouchButton>().ObjectNumber == digit) return *key;
        }
        throw std::runtime_error("no key shows " + std::to_string(digit));
    }
    // Answers an open gate as a grown-up would, or with a wrong first number.
    void answerGate(const std::string& gate, bool right = true) {
        std::vector<int> digits = get(gate).component<core::GrownUpGate>().wanted();
        if (!right) digits = {digits.at(0) % 9 + 1};
        for (int d : digits) {
            tap(gateKey(gate, d).position());
            seconds(0.2);
        }
    }

    fs::path dir;
    std::vector<std::string> ads;
};

} // namespace shelltest
