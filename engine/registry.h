/*
 * Binds names in scene data to C++ members and methods. ComponentRegistry::add creates a
 * ComponentType and returns a TypeBuilder, whose field and message calls fill its tables with
 * closures that cast a Component back to T. A field closure picks the readField overload that fits
 * the member's type. Plain values are stored at once, while object references are queued through
 * FieldContext::defer and filled in when a ReferenceResolver is at hand. Until then the fields
 * they point to must neither move nor be destroyed.
 */
#pragma once
// Component types by name: how scene files create them, which fields they may set, and the
// message table (name to member function) that buttons, tweens and invokes call.
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"

namespace eng {

// Resolves object paths once every object of a scene exists.
class ReferenceResolver {
  public:
    virtual ~ReferenceResolver() = default;
    // A null result means that no object has this path; the deferred readers turn it into a
    // FieldError.
    virtual GameObject* resolve(const std::string& path) = 0;
};

// What a field reader may use: where it is (for errors) and deferred reference resolution.
struct FieldContext {
    std::function<void(std::function<void(ReferenceResolver&)>)> defer;
};

// Thrown for bad input data. The list reader catches just this type to add the entry's position,
// so other exceptions pass through unchanged.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What one field may hold, far beyond anything a scene needs: numbers up to a million (world
// units, seconds, rates), integers of 32 bits, texts of 4096 bytes, lists of 10000 entries.
// Components bound their own counts and rates further in validate().
constexpr double kMaxFieldNumber = 1e6;
constexpr std::size_t kMaxFieldText = 4096;
constexpr std::size_t kMaxFieldList = 10000;

void readField(const nlohmann::json& j, bool& out, FieldContext&);
void readField(const nlohmann::json& j, int& out, FieldContext&);
void readField(const nlohmann::json& j, float& out, FieldContext&);
void readField(const nlohmann::json& j, double& out, FieldContext&);
void readField(const nlohmann::json& j, std::string& out, FieldContext&);
void readField(const nlohmann::json& j, Vec2& out, FieldContext&);
void readField(const nlohmann::json& j, Vec3& out, FieldContext&);
void readField(const nlohmann::json& j, Color& out, FieldContext&);
void readField(const nlohmann::json& j, Rect& out, FieldContext&);
void readField(const nlohmann::json& j, Handle<GameObject>& out, FieldContext&);

template <class T>
void readField(const nlohmann::json& j, std::optional<T>& out, FieldContext& ctx) {
    // Read in place: a deferred reference keeps pointing at the field itself.
    out.emplace();
    readField(j, *out, ctx);
}

// Handle<GameObject> does not come here: its plain overload is preferred to the template, since an
// object needs no component lookup. For other types the path names the object, and the component
// is found by T.
template <class T> void readField(const nlohmann::json& j, Handle<T>& out, FieldContext& ctx) {
    if (!j.is_string()) throw FieldError("expected an object path (a string)");
    std::string path = j.get<std::string>();
    Handle<T>* target = &out;
    ctx.defer([target, path](ReferenceResolver& r) {
        GameObject* o = r.resolve(path);
        if (!o) throw FieldError("no object at path \"" + path + "\"");
        T* c = o->findComponent<T>();
        // Checked when the reference is resolved, not when the field is read, so a wrong type
        // shows up only then.
        if (!c) throw FieldError("object \"" + path + "\" has no component of the needed type");
        *target = Handle<T>(c);
    });
}

template <class T> void readField(const nlohmann::json& j, std::vector<T>& out, FieldContext& ctx) {
    if (!j.is_array()) throw FieldError("expected a list");
    if (j.size() > kMaxFieldList)
        throw FieldError("a list of more than " + std::to_string(kMaxFieldList) + " entries");
    out.clear();
    // All entries are created before the first is read. Growing the list one by one could move
    // entries whose address a deferred reference already holds.
    out.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        try {
            readField(j[i], out[i], ctx);
        } catch (const FieldError& e) {
            // Nested lists add one prefix per level, as in "entry 2: entry 0: expected an
            // integer".
            throw FieldError("entry " + std::to_string(i) + ": " + e.what());
        }
    }
}

// One callable message. takes tells which part of the MessageArg the call reads, and sequence
// whether it starts a timed sequence. The call does not compare the argument's kind itself: an Int
// entry given MessageArg::none() passes 0.
struct MessageEntry {
    enum class Takes { None, Int, Object };
    Takes takes = Takes::None;
    bool sequence = false;
    std::function<void(Component&, const MessageArg&)> call;
};

struct ComponentType {
    std::string name;
    // std::type_index has no default constructor, so void stands in until add sets the real type.
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> make;
    // Each closure casts the component to the registered type without a check, so it may only be
    // given a component of that type.
    std::map<std::string, std::function<void(Component&, const nlohmann::json&, FieldContext&)>>
        fields;
    std::unordered_map<std::string, MessageEntry> messages;
    bool hasUpdate = false;

    const MessageEntry* message(const std::string& n) const {
        auto it = messages.find(n);
        return it == messages.end() ? nullptr : &it->second;
    }
};

// Fills in one ComponentType. Each call returns the builder, so registrations can be chained, and
// using a name again in the same table replaces the earlier entry.
template <class T> class TypeBuilder {
  public:
    explicit TypeBuilder(ComponentType& t) : t_(t) {}

    // B is separate from T because a pointer to an inherited member has the base as its class. The
    // assertion makes sure the casts below are valid.
    template <class M, class B> TypeBuilder& field(const std::string& name, M B::*member) {
        static_assert(std::is_base_of_v<B, T>);
        t_.fields[name] = [member](Component& c, const nlohmann::json& j, FieldContext& ctx) {
            // The overload is looked up when the template is instantiated, through the namespace
            // of the arguments. A new field type thus needs only its own readField in eng, as
            // MeshData has.
            readField(j, static_cast<B&>(static_cast<T&>(c)).*member, ctx);
        };
        return *this;
    }
    TypeBuilder& message(const std::string& name, void (T::*fn)()) {
        t_.messages[name] = {MessageEntry::Takes::None, false,
                             [fn](Component& c, const MessageArg&) { (static_cast<T&>(c).*fn)(); }};
        return *this;
    }
    TypeBuilder& message(const std::string& name, void (T::*fn)(int)) {
        t_.messages[name] = {
            MessageEntry::Takes::Int, false,
            [fn](Component& c, const MessageArg& a) { (static_cast<T&>(c).*fn)(a.number); }};
        return *this;
    }
    TypeBuilder& message(const std::string& name, void (T::*fn)(GameObject&)) {
        t_.messages[name] = {MessageEntry::Takes::Object, false,
                             [fn, name](Component& c, const MessageArg& a) {
                                 // The method takes a reference, so a missing object has to be
                                 // stopped before the pointer is dereferenced.
                                 if (!a.object) throw LookupError(name + " needs an object");
                                 (static_cast<T&>(c).*fn)(*a.object);
                             }};
        return *this;
    }
    // A message that names a timed sequence starts it.
    TypeBuilder& message(const std::string& name, Sequence (T::*fn)()) {
        t_.messages[name] = {MessageEntry::Takes::None, true,
                             [fn, name](Component& c, const MessageArg&) {
                                 // Calling the method only yields a Sequence; it is handed to
                                 // startSequence under the message's name.
                                 c.startSequence((static_cast<T&>(c).*fn)(), name);
                             }};
        return *this;
    }
    TypeBuilder& message(const std::string& name, Sequence (T::*fn)(int)) {
        t_.messages[name] = {MessageEntry::Takes::Int, true,
                             [fn, name](Component& c, const MessageArg& a) {
                                 // As above, with the number passed on when the Sequence is made.
                                 c.startSequence((static_cast<T&>(c).*fn)(a.number), name);
                             }};
        return *this;
    }

  private:
    ComponentType& t_;
};

class ComponentRegistry {
  public:
    template <class T> TypeBuilder<T> add(const std::string& name) {
        auto t = std::make_unique<ComponentType>();
        t->name = name;
        t->type = typeid(T);
        t->make = [] { return std::make_unique<T>(); };
        // The type of &T::update names the class that declares it. It is Component's own when
        // nothing below overrides update, so an override in T or in a base between them sets the
        // flag.
        t->hasUpdate = !std::is_same_v<decltype(&T::update), void (Component::*)()>;
        // Taken before the pointer is moved away. The ComponentType itself stays where it is on
        // the heap, so the builder's reference holds even when types_ grows.
        ComponentType& ref = *t;
        insert(std::move(t));
        return TypeBuilder<T>(ref);
    }
    const ComponentType* byName(const std::string& name) const;
    const ComponentType* byType(std::type_index t) const;
    std::vector<std::string> names() const;

  private:
    void insert(std::unique_ptr<ComponentType> t);
    // Owns the types; both maps below hold plain pointers to them, so an entry must not be dropped
    // here alone.
    std::vector<std::unique_ptr<ComponentType>> types_;
    std::unordered_map<std::string, ComponentType*> byName_;
    std::unordered_map<std::type_index, ComponentType*> byType_;
};

} // namespace eng
