#pragma once
// Message arguments: a message carries nothing, an int or an object.
#include <string>

namespace eng {

class GameObject;

struct MessageArg {
    enum class Kind { None, Int, Object };
    Kind kind = Kind::None;
    int number = 0;
    GameObject* object = nullptr;

    static MessageArg none() { return {}; }
    static MessageArg of(int n) { return {Kind::Int, n, nullptr}; }
    static MessageArg of(GameObject& o) { return {Kind::Object, 0, &o}; }
    std::string describe() const;
};

} // namespace eng
