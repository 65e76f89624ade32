#pragma once
// Base of every behaviour. The engine calls the hooks below; see the frame order in README.
#include <memory>
#include <string>

#include "engine/handle.h"
#include "engine/messages.h"
#include "engine/sequence.h"

namespace eng {

class GameObject;
class BoxCollider;
class Engine;
struct ComponentType;

class Component {
  public:
    Component();
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *object_; }
    Engine& engine() const;
    const ComponentType& type() const { return *type_; }
    const std::string& typeName() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled, on an object active in the hierarchy, and not being removed.
    bool isLive() const { return live_; }
    bool removed() const { return removed_; }

    // Lifecycle, called by the engine.
    virtual void created() {} // once, when the object is first active with this component
    virtual void start() {}   // once, in the frame after it became live
    // Once, when the scene file that holds it has been built, enabled or not, before anything
    // comes alive (a button that starts switched off still takes its collider here).
    virtual void loaded() {}
    virtual void update() {} // every frame while live
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    // Pointer on this object's collider: down, drag every later frame while held, up.
    virtual void onPointerDown() {}
    virtual void onPointerDrag() {}
    virtual void onPointerUp() {}
    // The back key, in the frame's pointer and key step (before any update): offered to live
    // components in scene order until one takes it by returning true. An overlay closes itself
    // there, and no later reader of the frame's input sees that press.
    virtual bool onBackKey() { return false; }
    // The scene's own answer to a back key that no overlay took (a second round, same order).
    virtual bool onSceneBackKey() { return false; }
    // Trigger contacts, once per physics step.
    virtual void onTriggerEnter(BoxCollider&) {}
    virtual void onTriggerStay(BoxCollider&) {}
    virtual void onTriggerExit(BoxCollider&) {}
    virtual void onTriggerEnter2D(BoxCollider&) {}
    virtual void onTriggerStay2D(BoxCollider&) {}
    virtual void onTriggerExit2D(BoxCollider&) {}
    // After a scene file set the fields: throw std::runtime_error to reject the scene.
    virtual void validate() const {}

    // Timed sequences owned by this component; they end with its object.
    void startSequence(Sequence s, std::string name = {});
    void stopSequences();
    // Run a message-table method by name after a delay, or repeatedly.
    void invoke(const std::string& method, double delay);
    void invokeRepeating(const std::string& method, double delay, double rate);
    void cancelInvoke(const std::string& method = {});

    Handle<Component> handle() { return Handle<Component>(this); }
    const std::shared_ptr<detail::Anchor>& anchor() const { return anchor_; }
    long serial() const { return serial_; }

  private:
    friend class GameObject;
    friend class Engine;
    void refreshLive();
    GameObject* object_ = nullptr;
    const ComponentType* type_ = nullptr;
    std::shared_ptr<detail::Anchor> anchor_;
    long serial_ = 0;
    bool enabled_ = true;
    bool live_ = false;
    bool created_ = false;
    bool started_ = false;
    bool removed_ = false;
};

template <class T> Handle<T>::Handle(T* p) {
    if (!p) return;
    if constexpr (std::is_same_v<T, GameObject>) {
        anchor_ = p->anchor();
    } else {
        anchor_ = static_cast<const Component*>(p)->anchor();
    }
}

} // namespace eng
