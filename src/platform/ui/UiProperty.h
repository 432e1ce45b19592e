#pragma once
// A float field whose writes must go through its setter (clamping, notification), for widgets
// whose value the script runner and the scene validator reach by name.

#include <string>

#include "platform/core/Reflection.h"

namespace sl {

template <class T>
void addFloatProperty(const char* className, std::string name, float (T::*get)() const, void (T::*set)(float)) {
    FieldInfo f;
    f.name = std::move(name);
    f.kind = FieldKind::Float;
    f.size = [](const Component&) { return size_t(1); };
    f.text = [get](const Component& c, size_t) { return formatNumber(double((static_cast<const T&>(c).*get)())); };
    f.set = [set](Component& c, std::string_view t) {
        float v = 0;
        if (!detail::parseFloat(t, v)) return false;
        (static_cast<T&>(c).*set)(v);
        return true;
    };
    Reflection::declare(typeid(T), className).fields.push_back(std::move(f));
}

}  // namespace sl
