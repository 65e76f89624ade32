/*
 * Turns JSON values into typed fields and keeps the lookup tables for component types. Each reader
 * checks the kind and range of its value before writing to out, and throws FieldError otherwise.
 * Object references cannot be looked up while reading, so they are checked as strings and queued
 * through the context. The registry owns its types in one list, and the two maps only point into
 * it.
 */
#include "engine/registry.h"

#include "engine/json_int.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace eng {

using nlohmann::json;

namespace {
void need(bool ok, const char* what) {
    if (!ok) throw FieldError(std::string("expected ") + what);
}
double number(const json& j) {
    need(j.is_number(), "a number");
    const double v = j.get<double>();
    // Written as a negated range test so that NaN, which fails both comparisons, is rejected too.
    if (!(v >= -kMaxFieldNumber && v <= kMaxFieldNumber))
        throw FieldError("a number between -1e6 and 1e6, not " + j.dump());
    return v;
}
float num(const json& j) {
    return float(number(j));
}
} // namespace

void readField(const json& j, bool& out, FieldContext&) {
    need(j.is_boolean(), "true or false");
    out = j.get<bool>();
}
void readField(const json& j, int& out, FieldContext&) {
    need(j.is_number_integer(), "an integer");
    std::optional<int> v = int32Of(j);
    if (!v) throw FieldError("a 32-bit integer, not " + j.dump());
    out = *v;
}
void readField(const json& j, float& out, FieldContext&) {
    out = num(j);
}
void readField(const json& j, double& out, FieldContext&) {
    out = number(j);
}
void readField(const json& j, std::string& out, FieldContext&) {
    need(j.is_string(), "a string");
    // Looks at the stored string by reference, so an oversized text is refused before it is
    // copied. The limit counts bytes, not characters.
    if (j.get_ref<const std::string&>().size() > kMaxFieldText)
        throw FieldError("a text of at most " + std::to_string(kMaxFieldText) + " bytes");
    out = j.get<std::string>();
}
void readField(const json& j, Vec2& out, FieldContext&) {
    need(j.is_array() && j.size() == 2, "[x, y]");
    out = {num(j[0]), num(j[1])};
}
void readField(const json& j, Vec3& out, FieldContext&) {
    need(j.is_array() && (j.size() == 2 || j.size() == 3), "[x, y, z]");
    // Two entries are enough: [3, 4] reads as (3, 4, 0).
    out = {num(j[0]), num(j[1]), j.size() == 3 ? num(j[2]) : 0.0f};
}
void readField(const json& j, Color& out, FieldContext&) {
    if (j.is_string()) { // "#rrggbb" or "#rrggbbaa"
        std::string s = j.get<std::string>();
        need((s.size() == 7 || s.size() == 9) && s[0] == '#', "a colour \"#rrggbb[aa]\"");
        auto hex = [&](size_t i) {
            // Both digits are checked first because stoi alone would accept a sign or a space. The
            // pair "80" gives 128 / 255, about 0.502.
            if (!std::isxdigit((unsigned char)s[i]) || !std::isxdigit((unsigned char)s[i + 1]))
                throw FieldError("bad colour \"" + s + "\"");
            return float(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f;
        };
        out = {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
        return;
    }
    need(j.is_array() && (j.size() == 3 || j.size() == 4), "[r, g, b, a] or \"#rrggbb\"");
    // Array entries are taken as they are, not divided by 255, so full red is [1, 0, 0]. A missing
    // alpha means opaque.
    out = {num(j[0]), num(j[1]), num(j[2]), j.size() == 4 ? num(j[3]) : 1.0f};
}
void readField(const json& j, Rect& out, FieldContext&) {
    need(j.is_array() && j.size() == 4, "[x, y, w, h]");
    out = {num(j[0]), num(j[1]), num(j[2]), num(j[3])};
}
void readField(const json& j, Handle<GameObject>& out, FieldContext& ctx) {
    need(j.is_string(), "an object path (a string)");
    std::string path = j.get<std::string>();
    // The closure writes through this pointer later, so the field must stay at its address until
    // the references are resolved. The path is copied because the JSON may be gone by then.
    Handle<GameObject>* target = &out;
    ctx.defer([target, path](ReferenceResolver& r) {
        GameObject* o = r.resolve(path);
        if (!o) throw FieldError("no object at path \"" + path + "\"");
        *target = Handle<GameObject>(o);
    });
}

void ComponentRegistry::insert(std::unique_ptr<ComponentType> t) {
    // Checked before anything is stored, so a duplicate name leaves the registry unchanged.
    if (byName_.count(t->name))
        throw std::logic_error("component type registered twice: " + t->name);
    byName_[t->name] = t.get();
    byType_[t->type] = t.get();
    types_.push_back(std::move(t));
}

const ComponentType* ComponentRegistry::byName(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::byType(std::type_index t) const {
    auto it = byType_.find(t);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::names() const {
    std::vector<std::string> out;
    for (auto& t : types_)
        out.push_back(t->name);
    // Sorted by name, so the result does not depend on the order of registration.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace eng
