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
#include <optional>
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
    // Bounds far above anything the game needs; past them a file is refused with a scene error,
    // so that no file can make loading hang, exhaust memory or overflow the stack.
    // kMaxObjectDepth and kMaxObjects count objects once prefabs are expanded; kMaxPrefabValues
    // bounds the JSON values copied out of prefabs for one scene.
    static constexpr std::size_t kMaxFileBytes = 4u << 20; // a scene, prefab or build list
    static constexpr int kMaxJsonDepth = 200;              // lists and objects within a file
    static constexpr int kMaxObjectDepth = 64;             // children within children
    static constexpr int kMaxPrefabNesting = 32;           // prefabs within prefabs
    static constexpr std::size_t kMaxObjects = 20000;      // objects in one scene
    static constexpr std::size_t kMaxPrefabValues = 4000000;
    static constexpr std::size_t kMaxScenes = 1000; // entries of the build list
    // Start-up reads every scene and prefab, each costing about 16 times its size once parsed:
    // the files together are bounded too.
    static constexpr std::size_t kMaxFiles = 2000;
    static constexpr std::size_t kMaxTotalBytes = 16u << 20;

    // Reads build.json, every scene it lists and every prefab; throws SceneError on bad JSON,
    // a missing file, a file outside `dir`, a duplicate name or files past the bounds.
    static std::shared_ptr<SceneLibrary> fromDirectory(const std::filesystem::path& dir);
    // For tests: a scene given as text, appended to the build list.
    void addScene(const std::string& name, const std::string& jsonText,
                  const std::string& label = {});
    void addPrefab(const std::string& name, const std::string& jsonText);

    bool has(const std::string& name) const { return scenes_.count(name) != 0; }
    const std::vector<std::string>& buildList() const { return order_; }
    std::string nameAt(int index) const;
    int indexOf(const std::string& name) const;

    // Creates the scene's objects in `engine` (as roots) and returns them. Throws SceneError.
    std::vector<GameObject*> build(const std::string& name, Engine& engine) const;

  private:
    struct Entry {
        std::string label; // file name for messages
        nlohmann::json doc;
        // The objects with their prefabs expanded, in order, as far as a build got: the start
        // check builds every scene and the game builds them again. Nothing for an object that
        // uses no prefab: the file's own object is built.
        mutable std::vector<std::optional<nlohmann::json>> expanded = {};
    };
    struct Budget;
    struct Where;
    nlohmann::json expand(nlohmann::json obj, const Where& at, std::vector<std::string>& chain,
                          int level, Budget& budget) const;
    void count(const nlohmann::json& obj, const Where& at, int level, Budget& budget) const;
    static void checkDepth(const Where& here, int level);
    static void countObject(const Where& here, Budget& budget);
    std::map<std::string, Entry> scenes_;
    std::map<std::string, nlohmann::json> prefabs_;
    std::map<std::string, std::size_t> prefabValues_; // JSON values in each prefab
    std::map<std::string, std::string> prefabLabels_; // "prefab FILE" for messages
    void takePrefab(const std::string& name, nlohmann::json doc, const std::string& label);
    std::vector<std::string> order_;
};

} // namespace eng
