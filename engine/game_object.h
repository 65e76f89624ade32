#pragma once
// Scene objects: name, tag, active flag, children, transform and components.
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace eng {

class Engine;

class GameObject {
  public:
    GameObject(Engine& engine, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    Engine& engine() const { return *engine_; }
    const std::string& name() const { return name_; }
    void setName(std::string name);
    std::string tag;
    std::string path() const; // "Parent/Child", for messages

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool on);

    // Transform. World rotation is the sum of the Euler angles up the chain, which is exact
    // for the turns about z that a 2D game uses.
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) { localPosition_ = p; }
    Vec3 localEuler() const { return localEuler_; }
    void setLocalEuler(Vec3 e) { localEuler_ = e; }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) { localScale_ = s; }
    Affine localMatrix() const { return Affine::trs(localPosition_, localEuler_, localScale_); }
    Affine worldMatrix() const;
    Vec3 position() const;
    void setPosition(Vec3 world);
    Vec3 eulerAngles() const;
    void setEulerAngles(Vec3 world);
    Vec3 lossyScale() const;

    GameObject* parent() const { return parent_; }
    // Moves this object under another one (nullptr: to the root), keeping its world position.
    void setParent(GameObject* parent);
    size_t childCount() const { return children_.size(); }
    GameObject& child(int index) const; // throws LookupError beyond the list
    // The first child (active or not) at a path of names, "Panel/Box/Keys"; nullptr if none.
    GameObject* findChild(const std::string& path) const;
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    GameObject& addChild(std::string name);

    template <class T> T* findComponent() const {
        for (auto& c : components_)
            if (!c->removed())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> T& component() const { // throws LookupError when missing
        if (T* t = findComponent<T>()) return *t;
        throw LookupError(path() + " has no " + typeLabel(typeid(T)));
    }
    template <class T> T& addComponent() {
        auto c = std::make_unique<T>();
        T& ref = *c;
        attach(std::move(c), std::type_index(typeid(T)));
        return ref;
    }
    Component& addComponent(std::unique_ptr<Component> c, std::type_index type) {
        Component& ref = *c;
        attach(std::move(c), type);
        return ref;
    }
    void removeComponent(Component& c); // at the end of the frame
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // The components as they are now, for calling each while callbacks add or remove some.
    std::vector<Component*> componentSnapshot() const {
        std::vector<Component*> out;
        out.reserve(components_.size());
        for (auto& c : components_)
            out.push_back(c.get());
        return out;
    }

    void destroy(); // at the end of the frame, with its children
    bool destroyed() const { return destroyed_; }
    void keepAcrossLoads();
    bool keptAcrossLoads() const { return kept_; }

    const std::shared_ptr<detail::Anchor>& anchor() const { return anchor_; }
    Handle<GameObject> handle() { return Handle<GameObject>(this); }
    long serial() const { return serial_; }

  private:
    friend class Engine;
    void attach(std::unique_ptr<Component> c, std::type_index type);
    void refreshActive(bool parentActive);
    void refreshComponents();
    std::string typeLabel(const std::type_info& t) const;

    Engine* engine_;
    std::string name_;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<detail::Anchor> anchor_;
    Vec3 localPosition_, localEuler_, localScale_{1, 1, 1};
    long serial_ = 0;
    std::size_t nameSlot_ = kNoSlot; // in the engine's list of objects of this name
    static constexpr std::size_t kNoSlot = std::size_t(-1);
    bool active_ = true;
    bool activeInHierarchy_ = false;
    bool destroyed_ = false;
    bool kept_ = false;
};

} // namespace eng
