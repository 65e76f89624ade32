#pragma once
// The running game: scene objects, the frame loop and the services game code uses.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/registry.h"
#include "engine/scheduler.h"
#include "engine/sound.h"
#include "engine/sprite.h"
#include "engine/store.h"
#include "engine/tween.h"

namespace eng {

class SceneLibrary;

struct EngineConfig {
    double physicsStep = 0.02;
    uint64_t seed = 1;
    Vec2 screen{1280, 720};
};

class Engine {
  public:
    Engine(const ComponentRegistry& registry, EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // --- frame ---------------------------------------------------------------------------
    // One frame in the fixed order: physics steps, pointer, start, update, sequences, tweens,
    // end of frame (removals, then a requested scene load).
    void runFrame(double dt, double realDt);
    long frame() const { return frame_; }
    double time() const { return time_; }         // game time since launch
    double realTime() const { return realTime_; } // unscaled
    double deltaTime() const { return inPhysics_ ? physics_.step : dt_; }
    double realDeltaTime() const { return realDt_; }
    // While the clock is stopped (a full-screen advert covers the game) game time stands still:
    // no physics steps, tweens, timed waits or delayed calls move, frame time reads 0, and the
    // sounds that were playing hold. Real time, updates and input go on, so an overlay works.
    // Each reason (an advert, a break, a page turned upright) stops it once; it runs again
    // when the last of them has started it.
    void stopClock(const std::string& why);
    void startClock(const std::string& why);
    bool clockStopped() const { return !clockStops_.empty(); }
    std::function<void()> beforeFrame; // scripts inject input here
    std::function<void()> afterFrame;  // drawing

    // --- objects ---------------------------------------------------------------------------
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    GameObject* find(const std::string& name) const; // first active object of that name
    GameObject& get(const std::string& name) const;  // the same, or LookupError
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    template <class F> void forEachObject(F&& f) const {
        for (auto& r : roots_)
            walk(*r, f);
    }
    Camera* mainCamera() const;

    // --- messages ------------------------------------------------------------------------
    // Every component of `target` with the message receives it; unknown ones are logged once.
    void sendMessage(GameObject& target, const std::string& name, MessageArg arg,
                     const std::string& sender);
    // Runs one operation; a LookupError (or any error) is logged as one line and swallowed.
    template <class F> bool guarded(const Component* c, const char* operation, F&& f) {
        try {
            f();
            return true;
        } catch (const std::exception& e) {
            reportFailure(c, operation, e.what());
            return false;
        }
    }
    void reportFailure(const Component* c, const std::string& operation, const std::string& what);

    // --- scenes --------------------------------------------------------------------------
    void setScenes(std::shared_ptr<SceneLibrary> scenes) { scenes_ = std::move(scenes); }
    SceneLibrary* scenes() const { return scenes_.get(); }
    void loadScene(const std::string& name); // at the end of the frame
    void loadScene(int buildIndex);
    // Replaces the scene now (start-up and tests). Throws on a scene that cannot be built.
    void startScene(const std::string& name);
    // Builds the scene with activation suspended and throws it away: nothing of it runs.
    // Throws what startScene would.
    void checkScene(const std::string& name);
    const std::string& sceneName() const { return sceneName_; }
    std::function<void(const std::string&)> onLoadRequested, onSceneStarted;
    std::function<void(const std::string& sender, const std::string& receiver,
                       const std::string& name, const MessageArg&)>
        onMessage;
    // Events from outside the engine's own hooks (the ads SDK stand-in) for the trace.
    std::function<void(const std::string& kind, const std::string& text)> onTrace;
    void trace(const std::string& kind, const std::string& text) {
        if (onTrace) onTrace(kind, text);
    }

    // --- services ------------------------------------------------------------------------
    const ComponentRegistry& registry() const { return registry_; }
    Input& input() { return input_; }
    Log& log() { return log_; }
    Random& random() { return random_; }
    Physics& physics() { return physics_; }
    TweenManager& tweens() { return tweens_; }
    Scheduler& scheduler() { return scheduler_; }
    Platform& platform() { return *platform_; }
    void setPlatform(std::unique_ptr<Platform> p) {
        platform_ = std::move(p);
        platform_->setLog(&log_);
    }
    SoundDevice& sound() { return *sound_; }
    void setSoundDevice(std::unique_ptr<SoundDevice> d) { sound_ = std::move(d); }
    Store& store();
    // The engine writes its store once per frame, at the end of the frame.
    void setStore(std::unique_ptr<Store> s) {
        store_ = std::move(s);
        if (store_) store_->setBatched(true);
    }
    SpriteCatalog& sprites() { return sprites_; }
    Vec2 screenSize() const { return screen_; }
    void setScreenSize(Vec2 s) { screen_ = s; }
    // World point under a screen position, through the main camera (z = 0).
    Vec3 screenToWorld(Vec2 screenPoint) const;
    Vec2 worldToScreen(Vec3 world) const;

    // Bookkeeping used by objects and components.
    void noteStructureChanged() { structureDirty_ = true; }
    void noteLive(Component& c);
    void noteObjectInactive(GameObject& o);
    void addCamera(Camera* c) { cameras_.push_back(c); }
    void removeCamera(Camera* c);
    void indexName(GameObject& o);
    void unindexName(GameObject& o);
    long nextSerial() { return ++serial_; }
    void markForRemoval() { removalPending_ = true; }
    bool activationSuspended() const { return activationSuspended_; }
    std::vector<std::unique_ptr<GameObject>>& rootList() { return roots_; }

  private:
    template <class F> static void walk(GameObject& o, F&& f) {
        f(o);
        for (size_t i = 0; i < o.children().size(); ++i)
            walk(*o.children()[i], f);
    }
    void physicsSteps(double dt);
    void pointerEvents();
    void keyEvents();
    void startPending();
    void updateAll();
    void endOfFrame();
    void rebuildUpdateList();
    void clearScene();
    void destroyTree(std::unique_ptr<GameObject> o);
    void discardRootsFrom(size_t first);
    void sweep(std::vector<std::unique_ptr<GameObject>>& list);
    void deliverPointer(GameObject& o, void (Component::*hook)(), const char* op);
    bool isBefore(const GameObject& a, const GameObject& b) const;

    const ComponentRegistry& registry_;
    EngineConfig config_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    // Objects of each name in creation order; a removal leaves a hole (found through the
    // object's slot), and holes are squeezed out once they are half the list, so that removing
    // many objects of one name stays linear.
    struct NameList {
        std::vector<GameObject*> objects;
        std::size_t holes = 0;
    };
    std::unordered_map<std::string, NameList> names_;
    std::vector<Camera*> cameras_;
    std::vector<Handle<Component>> pendingStart_;
    std::vector<Component*> updateList_;
    bool structureDirty_ = true;
    bool removalPending_ = false;
    Input input_;
    Log log_;
    Random random_;
    Physics physics_;
    TweenManager tweens_;
    Scheduler scheduler_;
    std::unique_ptr<Platform> platform_;
    std::unique_ptr<SoundDevice> sound_;
    std::unique_ptr<Store> store_;
    SpriteCatalog sprites_;
    std::shared_ptr<SceneLibrary> scenes_;
    std::string sceneName_;
    std::optional<std::string> pendingLoad_;
    std::vector<std::string> unknownMessagesLogged_;
    Handle<GameObject> pressed_;
    Vec2 screen_;
    long frame_ = 0, serial_ = 0;
    double time_ = 0, realTime_ = 0, dt_ = 0, realDt_ = 0, physicsAccumulator_ = 0;
    bool inPhysics_ = false;
    std::vector<std::string> clockStops_; // why the clock stands still
    bool activationSuspended_ = false;
};

// The engine that runs now (one at a time per process).
Engine& current();
bool hasCurrent();

// Shortcuts for game code.
inline GameObject& find(const std::string& name) {
    return current().get(name);
}
inline void log(const std::string& line) {
    current().log().info(line);
}
inline double deltaTime() {
    return current().deltaTime();
}
inline int randomRange(int a, int b) {
    return current().random().range(a, b);
}
inline float randomValue() {
    return current().random().value();
}

} // namespace eng
