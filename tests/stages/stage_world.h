#pragma once
// A world that plays the game's real scenes: every component of the game, the art and the
// shared prefabs; a test adds the scene files it plays and stand-ins for where they lead.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/game.h"
#include "engine/sprite.h"
#include "tests/core/core_world.h"

namespace stagetest {

inline const std::filesystem::path kRoot = std::filesystem::path(CARCARE_TEST_DIR).parent_path();

using coretest::readFile;

struct StageWorld : coretest::CoreWorld {
    // `extra`: test-only component types beside the game's.
    explicit StageWorld(std::function<void(eng::ComponentRegistry&)> extra = {})
        : CoreWorld([extra](eng::ComponentRegistry& r) {
              app::registerGameComponents(r);
              if (extra) extra(r);
          }) {
        engine->sprites().scanDirectory((kRoot / "assets").string());
        for (auto& e : std::filesystem::directory_iterator(kRoot / "scenes" / "prefabs"))
            scenes->addPrefab(e.path().stem().string(), readFile(e.path()));
    }
    // The finger: down at a world point, moved there (held for `n` frames), lifted where it is.
    eng::Vec3 finger;
    void press(eng::Vec3 at) {
        finger = at;
        pointer(true, at);
        frame();
    }
    void moveTo(eng::Vec3 at, int n = 1) {
        finger = at;
        pointer(true, at);
        frames(n);
    }
    void release() {
        pointer(false, finger);
        frame();
    }
    // The scene file scenes/`file` under the name the game loads it by.
    void addSceneFile(const std::string& name, const std::string& file) {
        addScene(name, readFile(kRoot / "scenes" / file));
    }
};

// Which of a parent's children are active themselves, by index (one car of a row, one colour).
inline std::vector<int> ShownChildren(eng::GameObject& parent) {
    std::vector<int> out;
    for (size_t i = 0; i < parent.childCount(); ++i)
        if (parent.child(int(i)).activeSelf()) out.push_back(int(i));
    return out;
}

// A sprite's box in the world as it is drawn (pivot, size, the scales up the chain; no turns).
struct Box {
    float left, right, bottom, top;
};
inline Box SpriteBox(eng::GameObject& o) {
    const auto& s = o.component<eng::SpriteRenderer>();
    eng::Vec3 at = o.position(), scale = o.localScale();
    for (eng::GameObject* p = o.parent(); p; p = p->parent())
        scale = {scale.x * p->localScale().x, scale.y * p->localScale().y, scale.z};
    eng::Vec2 size{s.drawnSize().x * scale.x, s.drawnSize().y * scale.y};
    return {at.x - size.x * s.pivot.x, at.x + size.x * (1 - s.pivot.x), at.y - size.y * s.pivot.y,
            at.y + size.y * (1 - s.pivot.y)};
}

} // namespace stagetest
