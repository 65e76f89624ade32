#pragma once
// Scenes as data: the build list, scene files and prefabs (JSON), checked when built.
//
// scenes/build.json   {"scenes": [{"name": "1Start", "file": "start.json"}, ...]}  index 0 first
// a scene file        {"objects": [OBJECT, ...]}
// OBJECT              {"name", "tag", "active", "position", "rotation", "scale",
//                      "components": [{"type": "SpriteRenderer", "image": "car1", ...}],
//                      "children": [OBJECT, ...]}       (any component may say "enabled": false)
// or, from a prefab   {"prefab": "next_button", ...keys that override it}
//
// A prefab (scenes/prefabs/NAME.json) is one OBJECT. Overrides replace plain keys, merge a
// component into the prefab's first component of the same type (or add it), and merge a child
// into the prefab's child of the same name (or add it).
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace eng {

class Engine;
class GameObject;

// "FILE: OBJECT PATH: FIELD: what is wrong"
struct SceneError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class SceneLibrary {
public:
    // Reads build.json, every scene it lists and every prefab; throws SceneError on bad JSON,
    // a missing file or a duplicate name.
    static std::shared_ptr<SceneLibrary> fromDirectory(const std::filesystem::path& dir);
    // For tests: a scene given as text, appended to the build list.
    void addScene(const std::string& name, const std::string& jsonText, const std::string& label = {});
    void addPrefab(const std::string& name, const std::string& jsonText);

    bool has(const std::string& name) const { return scenes_.count(name) != 0; }
    const std::vector<std::string>& buildList() const { return order_; }
    std::string nameAt(int index) const;
    int indexOf(const std::string& name) const;

    // Creates the scene's objects in `engine` (as roots) and returns them. Throws SceneError.
    std::vector<GameObject*> build(const std::string& name, Engine& engine) const;

private:
    struct Entry {
        std::string label;  // file name for messages
        nlohmann::json doc;
        // The objects with their prefabs expanded, in order, as far as a build got: the start
        // check builds every scene and the game builds them again.
        mutable std::vector<nlohmann::json> expanded = {};
    };
    nlohmann::json expand(const nlohmann::json& obj, const std::string& where, int depth) const;
    std::map<std::string, Entry> scenes_;
    std::map<std::string, nlohmann::json> prefabs_;
    std::vector<std::string> order_;
};

}  // namespace eng
