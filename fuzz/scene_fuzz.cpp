// The scene and prefab loader, then a few frames of the scene with a finger on the screen:
// any text is a running scene or one SceneError. The input is a scene; parts after NUL bytes
// are prefabs "p0", "p1", ... beside the game's own prefabs.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/game.h"
#include "engine/engine.h"
#include "engine/file_io.h"
#include "engine/scene_loader.h"

#ifndef CARCARE_SOURCE_DIR
#define CARCARE_SOURCE_DIR "."
#endif

namespace {
const eng::SceneLibrary& gamePrefabs() {
    static const eng::SceneLibrary lib = [] {
        eng::SceneLibrary l;
        std::error_code ec;
        for (auto& e :
             std::filesystem::directory_iterator(CARCARE_SOURCE_DIR "/scenes/prefabs", ec)) {
            std::string text, problem;
            if (e.path().extension() == ".json" &&
                eng::readRegularFile(e.path(), 1 << 20, text, problem))
                l.addPrefab(e.path().stem().string(), text);
        }
        return l;
    }();
    return lib;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    auto lib = std::make_shared<eng::SceneLibrary>(gamePrefabs());
    std::size_t at = input.find('\0');
    try {
        for (int n = 0; at != std::string::npos; ++n) {
            std::size_t next = input.find('\0', at + 1);
            lib->addPrefab("p" + std::to_string(n),
                           input.substr(at + 1, next == std::string::npos ? next : next - at - 1));
            at = next;
        }
        lib->addScene("Fuzz", input.substr(0, input.find('\0')), "fuzz.json");
    } catch (const eng::SceneError&) {
        return 0;
    }
    eng::Engine engine(app::gameRegistry());
    engine.setScenes(lib);
    try {
        engine.startScene("Fuzz");
    } catch (const eng::SceneError&) {
        return 0;
    }
    for (int frame = 0; frame < 40; ++frame) {
        engine.input().setPointer(frame % 12 < 8, {640.0f + float(frame) * 10, 360});
        engine.runFrame(1.0 / 60, 1.0 / 60);
    }
    return 0;
}
