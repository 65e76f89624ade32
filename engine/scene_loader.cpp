#include "engine/scene_loader.h"

#include <algorithm>
#include <string_view>

#include "engine/engine.h"
#include "engine/file_io.h"

namespace eng {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Unrelated to json::exception, so parseText can tell its own refusal from a syntax error.
struct TooDeep {};

// The deepest nesting of lists and objects outside strings. Up to its first error the parser
// meets the same brackets, so a text that nests less cannot reach the bound while parsing.
int nesting(const std::string& text) {
    // The text [{"a":"["}] gives 2: the bracket inside the string is skipped. A stray closing
    // bracket can push depth below zero, but the parser has stopped with an error by then.
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char ch : text) {
        if (inString) {
            // An escaped character never ends the string, whether it is a quote or a second
            // backslash.
            if (escaped)
                escaped = false;
            else if (ch == '\\')
                escaped = true;
            else if (ch == '"')
                inString = false;
        } else if (ch == '"') {
            inString = true;
        } else if (ch == '[' || ch == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (ch == ']' || ch == '}') {
            --depth;
        }
    }
    return deepest;
}

// What the parser says, without the bytes it last read: a file from elsewhere is not echoed.
std::string parseProblem(const json::exception& e) {
    std::string what = e.what();
    if (auto at = what.find("; last read: "); at != std::string::npos) what.erase(at);
    if (e.id == 406) what = "a number out of range"; // its text is the file's
    return what;
}

json parseText(const std::string& text, const std::string& label) {
    if (text.size() > SceneLibrary::kMaxFileBytes)
        throw SceneError(label + ": larger than " + std::to_string(SceneLibrary::kMaxFileBytes) +
                         " bytes");
    // Without the depth callback when the text cannot reach the bound (the callback is a call
    // per value, every scene file at every start).
    if (nesting(text) < SceneLibrary::kMaxJsonDepth) {
        try {
            return json::parse(text);
        } catch (const json::exception& e) {
            throw SceneError(label + ": not valid JSON: " + parseProblem(e));
        }
    }
    // The nesting is bounded while parsing: everything after (copies, prefabs, building) recurses.
    json::parser_callback_t depthCheck = [](int depth, json::parse_event_t event, json&) {
        using E = json::parse_event_t;
        if ((event == E::object_start || event == E::array_start) &&
            depth >= SceneLibrary::kMaxJsonDepth)
            throw TooDeep{};
        return true;
    };
    try {
        return json::parse(text, depthCheck);
    } catch (const TooDeep&) {
        throw SceneError(label + ": nests lists and objects deeper than " +
                         std::to_string(SceneLibrary::kMaxJsonDepth) + " levels");
    } catch (const json::exception& e) { // syntax, and numbers out of range such as 1e400
        throw SceneError(label + ": not valid JSON: " + parseProblem(e));
    }
}

// The files of one start-up, counted together.
struct StartupBudget {
    std::string dir;
    std::size_t files = 0, bytes = 0;
};

json readJson(const fs::path& file, const std::string& label, StartupBudget& budget) {
    if (++budget.files > SceneLibrary::kMaxFiles)
        throw SceneError(budget.dir + ": more than " + std::to_string(SceneLibrary::kMaxFiles) +
                         " scene and prefab files (the bound for all of them)");
    std::string text, problem;
    if (!readRegularFile(file, SceneLibrary::kMaxFileBytes, text, problem))
        throw SceneError(label + ": " + problem);
    budget.bytes += text.size();
    if (budget.bytes > SceneLibrary::kMaxTotalBytes)
        throw SceneError(label + ": the scene and prefab files together are larger than " +
                         std::to_string(SceneLibrary::kMaxTotalBytes) +
                         " bytes (the bound for all of them)");
    return parseText(text, label);
}

// Values in a parsed document (its depth is bounded by the parser).
std::size_t countValues(const json& j) {
    std::size_t n = 1;
    if (j.is_structured())
        for (auto& v : j)
            n += countValues(v);
    return n;
}

std::string nameForMessages(const json& j);

// Marks an object that a prefab made, with the prefab's label, in the expanded copy only, so
// that an error inside it names the prefab's file.
const char kMadeBy[] = "\x01prefab";

// The shapes that merging overrides into a prefab relies on: an object whose "components"
// and "children" are lists of objects. Anything else is the prefab file's error.
void checkPrefabShape(const json& obj, const std::string& label, const std::string& path) {
    const std::string where = label + ": " + (path.empty() ? "(root)" : path);
    if (!obj.is_object()) throw SceneError(where + ": a prefab object must be a JSON object");
    const std::string name = nameForMessages(obj);
    const std::string here = path.empty() ? name : path + "/" + name;
    for (const char* key : {"components", "children"}) {
        auto at = obj.find(key);
        if (at == obj.end()) continue;
        if (!at->is_array())
            throw SceneError(label + ": " + here + ": \"" + key + "\" must be a list");
        for (const json& entry : *at) {
            if (!entry.is_object())
                throw SceneError(label + ": " + here + ": each of \"" + key +
                                 "\" must be a JSON object");
            if (key[1] == 'h') checkPrefabShape(entry, label, here);
        }
    }
}

bool isObjectKey(const std::string& k) {
    static const std::string_view keys[] = {"name",       "tag",      "active",
                                            "position",   "rotation", "scale",
                                            "components", "children", "prefab"};
    for (std::string_view key : keys)
        if (k == key) return true;
    return false;
}

// Merges an override into a (prefab) object: plain keys replace, components merge by type,
// children merge by name.
void mergeInto(json& base, const json& over) {
    for (auto& [k, v] : over.items()) {
        if (k == "prefab" || k == kMadeBy) continue;
        if (k == "components" && v.is_array() && base.contains(k)) {
            // Only the prefab's own components take merges: an added one is never a target.
            std::vector<bool> used(base[k].size(), false);
            for (auto& c : v) {
                bool merged = false;
                for (size_t i = 0; i < used.size() && !merged; ++i) {
                    if (used[i] || !c.contains("type") || base[k][i].value("type", "") != c["type"])
                        continue;
                    for (auto& [fk, fv] : c.items())
                        base[k][i][fk] = fv;
                    used[i] = merged = true;
                }
                if (!merged) base[k].push_back(c);
            }
        } else if (k == "children" && v.is_array() && base.contains(k)) {
            for (auto& c : v) {
                bool merged = false;
                for (auto& b : base[k])
                    if (!merged && c.contains("name") && b.value("name", "") == c["name"] &&
                        !c.contains("prefab")) {
                        mergeInto(b, c);
                        merged = true;
                    }
                if (!merged) base[k].push_back(c);
            }
        } else {
            base[k] = v;
        }
    }
}

// An object's name for error messages, whatever the entry holds.
std::string nameForMessages(const json& j) {
    return j.is_object() && j.contains("name") && j["name"].is_string()
               ? j["name"].get<std::string>()
               : "?";
}

// "a/b/c" as getline on '/' reads it: no parts for "", no empty last part after a last '/'.
std::vector<std::string> pathParts(const std::string& path) {
    std::vector<std::string> parts;
    size_t from = 0;
    while (from < path.size()) {
        size_t slash = path.find('/', from);
        if (slash == std::string::npos) slash = path.size();
        parts.emplace_back(path, from, slash - from);
        // For "a/b" the steps are 0 to 2 to 4, past the end. Doubled or leading slashes do give
        // empty parts: "a//b" becomes "a", "", "b".
        from = slash + 1;
    }
    return parts;
}

class Resolver : public ReferenceResolver {
  public:
    Resolver(const std::vector<GameObject*>& scene, Engine& e) : scene_(scene), engine_(e) {}
    GameObject* resolve(const std::string& path) override {
        std::vector<std::string> parts = pathParts(path);
        if (parts.empty()) return nullptr;
        auto descend = [&](GameObject* o) -> GameObject* {
            for (size_t i = 1; o && i < parts.size(); ++i) {
                GameObject* next = nullptr;
                for (auto& c : o->children())
                    if (c->name() == parts[i]) {
                        next = c.get();
                        break;
                    }
                o = next;
            }
            return o;
        };
        for (GameObject* r : scene_)
            if (r->name() == parts[0])
                if (GameObject* o = descend(r)) return o;
        for (auto& r : engine_.roots()) // objects kept from earlier scenes
            if (r->keptAcrossLoads() && r->name() == parts[0])
                if (GameObject* o = descend(r.get())) return o;
        return nullptr;
    }

  private:
    const std::vector<GameObject*>& scene_;
    Engine& engine_;
};

// Error texts are put together only when something is wrong: a scene builds thousands of
// fields, and the check at start-up builds every scene.
struct Builder {
    Engine& engine;
    std::string label;
    std::vector<std::pair<std::string, std::function<void(ReferenceResolver&)>>> deferred = {};
    std::vector<std::pair<Component*, const std::string*>> built = {}; // with its type's name
    // The field being read, for the references it defers.
    const std::string* fieldPath = nullptr;
    const std::string* fieldType = nullptr;
    const std::string* fieldName = nullptr;
    FieldContext fields{[this](std::function<void(ReferenceResolver&)> fn) {
        deferred.emplace_back(*fieldPath + ": " + *fieldType + "." + *fieldName, std::move(fn));
    }};

    [[noreturn]] void fail(const std::string& where, const std::string& what) const {
        throw SceneError(label + ": " + where + ": " + what);
    }

    GameObject& object(const json& j, GameObject* parent, const std::string& parentPath) {
        auto unnamed = [&] {
            return parentPath.empty() ? std::string("(root)") : parentPath + "/?";
        };
        if (!j.is_object()) fail(unnamed(), "an object must be a JSON object");
        auto nameAt = j.find("name");
        if (nameAt != j.end() && !nameAt->is_string()) fail(unnamed(), "\"name\" must be a string");
        if (nameAt == j.end() || nameAt->get_ref<const std::string&>().empty())
            fail(unnamed(), "every object needs a \"name\"");
        const std::string& name = nameAt->get_ref<const std::string&>();
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        auto madeBy = j.find(kMadeBy);
        if (madeBy != j.end() && madeBy->is_string())
            path += " (" + madeBy->get<std::string>() + ")";
        for (auto& [k, v] : j.items())
            if (!isObjectKey(k) && k != kMadeBy) fail(path, "unknown key \"" + k + "\"");
        GameObject& o = engine.createObject(name, parent);
        FieldContext none{[](auto) {}};
        auto read = [&](const char* key, auto& out) {
            auto at = j.find(key);
            if (at == j.end()) return false;
            try {
                readField(*at, out, none);
            } catch (const FieldError& e) {
                fail(path, std::string(key) + ": " + e.what()); // name the field, as for components
            }
            return true;
        };
        read("tag", o.tag);
        bool active = true;
        read("active", active);
        o.setActive(active);
        Vec3 v;
        if (read("position", v)) o.setLocalPosition(v);
        if (read("rotation", v)) o.setLocalEuler(v);
        if (read("scale", v)) o.setLocalScale(v);
        if (auto at = j.find("components"); at != j.end()) {
            if (!at->is_array()) fail(path, "\"components\" must be a list");
            for (auto& c : *at)
                component(c, o, path);
        }
        if (auto at = j.find("children"); at != j.end()) {
            if (!at->is_array()) fail(path, "\"children\" must be a list");
            for (auto& c : *at)
                object(c, &o, path);
        }
        return o;
    }

    void component(const json& c, GameObject& o, const std::string& path) {
        if (!c.is_object()) fail(path, "a component needs a \"type\"");
        auto typeAt = c.find("type");
        if (typeAt == c.end() || !typeAt->is_string()) fail(path, "a component needs a \"type\"");
        const std::string& typeName = typeAt->get_ref<const std::string&>();
        const ComponentType* t = engine.registry().byName(typeName);
        if (!t) fail(path, "unknown component type \"" + typeName + "\"");
        std::unique_ptr<Component> comp = t->make();
        for (auto& [k, v] : c.items()) {
            if (k == "type") continue;
            if (k == "enabled") { // any component may start switched off
                if (!v.is_boolean()) fail(path, typeName + ".enabled: expected true or false");
                comp->setEnabled(v.get<bool>());
                continue;
            }
            auto f = t->fields.find(k);
            if (f == t->fields.end()) {
                std::string known;
                for (auto& [fk, _] : t->fields)
                    known += (known.empty() ? "" : ", ") + fk;
                fail(path, typeName + ": unknown field \"" + k +
                               "\" (fields: " + (known.empty() ? "none" : known) + ")");
            }
            fieldPath = &path;
            fieldType = &t->name;
            fieldName = &f->first;
            try {
                f->second(*comp, v, fields);
            } catch (const FieldError& e) {
                throw SceneError(label + ": " + path + ": " + typeName + "." + k + ": " + e.what());
            }
        }
        Component& ref = o.addComponent(std::move(comp), t->type);
        built.emplace_back(&ref, &t->name);
    }
};

} // namespace

std::shared_ptr<SceneLibrary> SceneLibrary::fromDirectory(const fs::path& dir) {
    auto lib = std::make_shared<SceneLibrary>();
    fs::path buildFile = dir / "build.json";
    StartupBudget budget{dir.string()};
    json build = readJson(buildFile, buildFile.string(), budget);
    if (!build.is_object() || !build.contains("scenes") || !build["scenes"].is_array())
        throw SceneError(buildFile.string() + ": needs a \"scenes\" list");
    if (build["scenes"].size() > kMaxScenes)
        throw SceneError(buildFile.string() + ": lists more than " + std::to_string(kMaxScenes) +
                         " scenes");
    fs::path prefabDir = dir / "prefabs";
    std::error_code ec;
    if (fs::is_directory(prefabDir, ec)) {
        std::vector<fs::path> files;
        for (auto& e : fs::directory_iterator(prefabDir, ec))
            if (e.path().extension() == ".json") files.push_back(e.path());
        std::sort(files.begin(), files.end());
        for (auto& f : files) {
            lib->takePrefab(f.stem().string(), readJson(f, f.string(), budget),
                            "prefab " + f.string());
        }
    }
    for (auto& s : build["scenes"]) {
        if (!s.is_object() || !s.contains("name") || !s.contains("file") ||
            !s["name"].is_string() || !s["file"].is_string())
            throw SceneError(buildFile.string() +
                             ": each scene needs a \"name\" and a \"file\" (strings)");
        std::string name = s["name"], file = s["file"];
        if (lib->scenes_.count(name))
            throw SceneError(buildFile.string() + ": scene \"" + name + "\" listed twice");
        // A path inside the scenes folder, as prefabs, images and includes are.
        if (!staysInside(file))
            throw SceneError(buildFile.string() + ": scene \"" + name + "\": file \"" + file +
                             "\" must be a path inside the scenes folder");
        fs::path p = dir / file;
        lib->scenes_[name] = {p.string(), readJson(p, p.string(), budget)};
        lib->order_.push_back(name);
    }
    return lib;
}

void SceneLibrary::addScene(const std::string& name, const std::string& text,
                            const std::string& label) {
    std::string l = label.empty() ? name : label;
    if (!scenes_.count(name)) order_.push_back(name);
    scenes_[name] = {l, parseText(text, l)};
}

void SceneLibrary::addPrefab(const std::string& name, const std::string& text) {
    takePrefab(name, parseText(text, "prefab " + name), "prefab " + name);
    for (auto& [n, e] : scenes_)
        e.expanded.clear(); // they may use it
}

void SceneLibrary::takePrefab(const std::string& name, json doc, const std::string& label) {
    checkPrefabShape(doc, label.substr(7), ""); // named by its file (or its name)
    prefabValues_[name] = countValues(doc);
    prefabLabels_[name] = label;
    prefabs_[name] = std::move(doc);
}

// Gives an empty string for an index outside the list, so the -1 that indexOf returns for an
// unknown name can be passed back in.
std::string SceneLibrary::nameAt(int index) const {
    return index >= 0 && size_t(index) < order_.size() ? order_[size_t(index)] : std::string();
}

int SceneLibrary::indexOf(const std::string& name) const {
    for (size_t i = 0; i < order_.size(); ++i)
        if (order_[i] == name) return int(i);
    return -1;
}

// One Budget covers all root objects of a build, so the limits hold for the scene as a whole and
// not for each root.
struct SceneLibrary::Budget {
    std::size_t objects = 0, prefabValues = 0;
};

// Where an object being expanded sits, for messages: put into words only when one is thrown,
// as "FILE: Root/Child (prefab NAME)/Grandchild".
struct SceneLibrary::Where {
    enum class Kind { Top, Child, Prefab };
    Kind kind;
    const Where* up = nullptr;
    const std::string* text = nullptr; // Top: all of it; Prefab: "prefab FILE"
    const json* self = nullptr;        // Child: the object, whose name it adds
    std::string str() const {
        switch (kind) {
        case Kind::Top:
            return *text;
        case Kind::Child:
            return up->str() + "/" + nameForMessages(*self);
        case Kind::Prefab:
            return up->str() + " (" + *text + ")";
        }
        return {};
    }
};

namespace {

// Searches children at any depth. It tests only that the key is present, so a "prefab" that is not
// a string still reaches expand, which names the mistake.
bool usesPrefabs(const json& obj) {
    if (!obj.is_object()) return false;
    if (obj.contains("prefab")) return true;
    auto children = obj.find("children");
    if (children != obj.end() && children->is_array())
        for (auto& c : *children)
            if (usesPrefabs(c)) return true;
    return false;
}

} // namespace

// The root is level 0, so levels 0 to 63 pass and 64 throws. It runs before the children are
// visited, which keeps the recursion itself within the bound.
void SceneLibrary::checkDepth(const Where& here, int level) {
    if (level >= kMaxObjectDepth)
        throw SceneError(here.str() + ": objects nest deeper than " +
                         std::to_string(kMaxObjectDepth) + " levels");
}

void SceneLibrary::countObject(const Where& here, Budget& budget) {
    // The 20000th object passes and the next one throws.
    if (++budget.objects > kMaxObjects)
        throw SceneError(here.str() + ": the scene has more than " + std::to_string(kMaxObjects) +
                         " objects once its prefabs are expanded");
}

// Each node is visited once: an override's children are expanded before it is merged into its
// prefab, which is expanded on its own, so loading stays linear in what the scene builds.
json SceneLibrary::expand(json obj, const Where& at, std::vector<std::string>& chain, int level,
                          Budget& budget) const {
    Where here = at;
    if (here.kind == Where::Kind::Child) here.self = &obj; // the name it came with
    checkDepth(here, level);
    if (obj.is_object()) {
        auto children = obj.find("children");
        if (children != obj.end() && children->is_array())
            for (auto& c : *children)
                c = expand(std::move(c), Where{Where::Kind::Child, &here}, chain, level + 1,
                           budget);
    }
    auto prefab = obj.is_object() ? obj.find("prefab") : obj.end();
    if (prefab == obj.end()) {
        countObject(here, budget);
        return obj;
    }
    if (!prefab->is_string()) throw SceneError(here.str() + ": \"prefab\" must be a name");
    const std::string p = prefab->get<std::string>();
    auto it = prefabs_.find(p);
    if (it == prefabs_.end()) throw SceneError(here.str() + ": unknown prefab \"" + p + "\"");
    if (std::find(chain.begin(), chain.end(), p) != chain.end()) {
        std::string loop;
        for (auto& c : chain)
            loop += c + " -> ";
        throw SceneError(here.str() + ": prefabs include each other in a loop (" + loop + p + ")");
    }
    if (int(chain.size()) >= kMaxPrefabNesting)
        throw SceneError(here.str() + ": prefabs nest deeper than " +
                         std::to_string(kMaxPrefabNesting) + " levels");
    budget.prefabValues += prefabValues_.at(p);
    if (budget.prefabValues > kMaxPrefabValues)
        throw SceneError(here.str() + ": prefabs expand to more than " +
                         std::to_string(kMaxPrefabValues) + " values in one scene");
    chain.push_back(p);
    const std::string& label = prefabLabels_.at(p);
    json out = expand(it->second, Where{Where::Kind::Prefab, &here, &label}, chain, level, budget);
    chain.pop_back();
    out[kMadeBy] = label;
    mergeInto(out, obj);
    return out;
}

// What expand checks of an object that uses no prefab, in the same order, without the copy.
void SceneLibrary::count(const json& obj, const Where& at, int level, Budget& budget) const {
    Where here = at;
    if (here.kind == Where::Kind::Child) here.self = &obj;
    checkDepth(here, level);
    if (obj.is_object()) {
        auto children = obj.find("children");
        if (children != obj.end() && children->is_array())
            for (auto& c : *children)
                count(c, Where{Where::Kind::Child, &here}, level + 1, budget);
    }
    countObject(here, budget);
}

std::vector<GameObject*> SceneLibrary::build(const std::string& name, Engine& engine) const {
    auto it = scenes_.find(name);
    if (it == scenes_.end()) throw SceneError("scene \"" + name + "\" is not in the build list");
    const Entry& entry = it->second;
    const json& doc = entry.doc;
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
        throw SceneError(entry.label + ": needs an \"objects\" list");
    Builder b{engine, entry.label, {}, {}};
    std::vector<GameObject*> roots;
    Budget budget;
    size_t index = 0;
    for (auto& o : doc["objects"]) {
        if (index == entry.expanded.size()) {
            std::string where = entry.label + ": " + nameForMessages(o);
            try {
                std::vector<std::string> chain;
                const Where top{Where::Kind::Top, nullptr, &where};
                if (usesPrefabs(o)) {
                    entry.expanded.emplace_back(expand(o, top, chain, 0, budget));
                } else {
                    count(o, top, 0, budget);
                    entry.expanded.emplace_back(std::nullopt);
                }
            } catch (const json::exception& e) { // a prefab or override of the wrong shape
                entry.expanded.clear(); // a later load meets the same error, budget and all
                throw SceneError(where + ": " + e.what());
            } catch (...) {
                entry.expanded.clear();
                throw;
            }
        }
        const std::optional<json>& expanded = entry.expanded[index++];
        roots.push_back(&b.object(expanded ? *expanded : o, nullptr, ""));
    }
    Resolver resolver(roots, engine);
    for (auto& [where, fn] : b.deferred) {
        try {
            fn(resolver);
        } catch (const std::exception& e) {
            throw SceneError(entry.label + ": " + where + ": " + e.what());
        }
    }
    for (auto& [c, typeName] : b.built) {
        try {
            c->validate();
        } catch (const std::exception& e) { // the object's path is the one the builder gave it
            throw SceneError(entry.label + ": " + c->gameObject().path() + ": " + *typeName + ": " +
                             e.what());
        }
    }
    return roots;
}

} // namespace eng
