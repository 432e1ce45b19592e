#pragma once
// The reflection registry: each component class registers its public operations and fields by
// name. Interface bindings, waypoint events, the scene validator and the script runner all go
// through it.
//
// A component's fields are declared once, in its class, with SL_FIELD (see Fields.h); its .cpp
// registers the class, which brings those fields along, and adds operations and checks:
//   SL_REGISTER_CLASS(StartScreen) {
//       c.op("PlayClicked", &StartScreen::PlayClicked);
//       c.check([](const StartScreen& s, std::vector<std::string>& out) { ... });
//   }
// Static process-wide values:
//   SL_REGISTER_STATICS(GameValues) { c.staticField("LevelOver", &GameValues::LevelOver); }

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Fields.h"
#include "platform/core/Handle.h"

namespace sl {

class Component;
class GameObject;
class BindingList;

// What a binding or a script passes to an operation.
using Arg = std::variant<std::monostate, int, float, bool, std::string, GameObject*>;
enum class ArgKind { None, Int, Float, Bool, Text, Object };

std::string formatNumber(double v);  // shortest text that reads back to the same float
const char* argKindName(ArgKind k);
// Parses script text into an argument of that kind; nullopt when it does not fit.
std::optional<Arg> parseArg(ArgKind kind, std::string_view text);

struct OperationInfo {
    std::string name;
    ArgKind param = ArgKind::None;
    std::function<void(Component&, const Arg&)> call;
};

// What a reference field is pointed at: an object, or a component (for an object reference, the
// component's object).
using RefTarget = std::variant<GameObject*, Component*>;

enum class FieldKind { Int, Float, Bool, Text, ObjectRef, ObjectRefArray, NumberArray, Bindings, Other };

struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::Other;
    bool isArray = false;
    // Text of a value ("True"/"False" for booleans); for arrays, of element i.
    std::function<std::string(const Component&, size_t)> text;
    // Sets a number, boolean or text field from script text; false when it does not parse or
    // the field's rule refuses it (the field is then unchanged).
    std::function<bool(Component&, std::string_view)> set;
    // What the field takes, as its rules say it; "" when any value of its type will do.
    std::string rule;
    std::function<size_t(const Component&)> size;
    // The object a reference field (or element) refers to; null when unset or destroyed.
    std::function<GameObject*(const Component&, size_t)> object;
    // Points a reference field at a target (a reference array gets it as one more element); false
    // when the target is empty or not of the field's class. Wiring by name, as a scene file would.
    std::function<bool(Component&, RefTarget)> refer;
    // Interface or waypoint bindings held in the field.
    std::function<const BindingList*(const Component&)> bindings;
    // A reference the scene may leave empty; the scene validator passes over it.
    bool optional = false;
};

// A breach of what a component relies on in its scene, found by a class's own check.
using ContentCheck = std::function<void(const Component&, std::vector<std::string>& breaches)>;

struct StaticFieldInfo {
    std::string className;
    std::string name;
    std::function<std::string()> text;
    std::function<bool(std::string_view)> set;
};

struct ClassInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::vector<OperationInfo> ops;
    std::vector<FieldInfo> fields;
    std::vector<ContentCheck> checks;

    const OperationInfo* op(std::string_view opName) const;
    const OperationInfo* op(std::string_view opName, ArgKind param) const;
    const FieldInfo* field(std::string_view fieldName) const;
};

class Reflection {
public:
    static ClassInfo& declare(std::type_index type, std::string name);
    static const ClassInfo* find(std::string_view name);
    static const ClassInfo* find(std::type_index type);
    static const std::vector<ClassInfo*>& all();
    static void addStatic(StaticFieldInfo info);
    static const StaticFieldInfo* findStatic(std::string_view className, std::string_view name);
};

namespace detail {
template <class T>
struct IsHandle : std::false_type {};
template <class U>
struct IsHandle<Handle<U>> : std::true_type {
    using Target = U;
};
template <class T>
struct IsVector : std::false_type {};
template <class U, class A>
struct IsVector<std::vector<U, A>> : std::true_type {
    using Element = U;
};
GameObject* objectOf(GameObject* o);
GameObject* objectOf(Component* c);
bool parseBool(std::string_view t, bool& out);
bool parseInt(std::string_view t, int& out);
bool parseFloat(std::string_view t, float& out);
std::string objectText(GameObject* o);
// The first live component on the object that `fits`; null when none.
Component* findComponent(GameObject* o, bool (*fits)(Component*));

// Points the reference at the object (or empties it): kept out of line, as what an object is is
// not known here.
void assignObject(ObjRef& ref, GameObject* o);

// The target as what a Handle<U> holds; null when it does not fit.
template <class U>
U* referent(RefTarget t) {
    if constexpr (std::is_same_v<U, GameObject>) {
        if (auto* o = std::get_if<GameObject*>(&t)) return *o;
        return objectOf(std::get<Component*>(t));
    } else {
        static_assert(sizeof(U) > 0, "a component reference field needs its class's header where it is registered");
        Component* c = nullptr;
        if (auto* o = std::get_if<GameObject*>(&t))
            c = *o ? findComponent(*o, [](Component* x) { return dynamic_cast<U*>(x) != nullptr; }) : nullptr;
        else
            c = std::get<Component*>(t);
        return dynamic_cast<U*>(c);
    }
}

// Points a Handle<U> (or, for an array, one more element) at the target; false when it does not fit.
template <class U, class Slot>
bool referTo(Slot&& slot, RefTarget t) {
    U* p = referent<U>(t);
    if (!p) return false;
    if constexpr (std::is_same_v<U, GameObject>)
        assignObject(slot(), p);
    else
        slot() = p;
    return true;
}

template <class P>
constexpr ArgKind argKindOf() {
    using D = std::remove_cvref_t<P>;
    if constexpr (std::is_same_v<D, int>)
        return ArgKind::Int;
    else if constexpr (std::is_same_v<D, float>)
        return ArgKind::Float;
    else if constexpr (std::is_same_v<D, bool>)
        return ArgKind::Bool;
    else if constexpr (std::is_same_v<D, std::string>)
        return ArgKind::Text;
    else if constexpr (std::is_same_v<D, GameObject*>)
        return ArgKind::Object;
    else
        static_assert(sizeof(P) == 0, "operation parameter must be int, float, bool, text or GameObject*");
}

template <class P>
std::remove_cvref_t<P> argAs(const Arg& a) {
    using D = std::remove_cvref_t<P>;
    if (auto* v = std::get_if<D>(&a)) return *v;
    if constexpr (std::is_same_v<D, float>) {
        if (auto* i = std::get_if<int>(&a)) return float(*i);
    }
    return D{};
}

template <class V>
std::string valueText(const V& v) {
    if constexpr (std::is_same_v<V, bool>)
        return v ? "True" : "False";
    else if constexpr (std::is_integral_v<V>)
        return std::to_string(v);
    else if constexpr (std::is_floating_point_v<V>)
        return formatNumber(double(v));
    else if constexpr (std::is_same_v<V, std::string>)
        return v;
    else if constexpr (IsHandle<V>::value) {
        GameObject* o = v ? objectOf(v.get()) : nullptr;
        return objectText(o);
    } else
        return "?";
}
}  // namespace detail

template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    template <class R, class C>
    ClassBuilder& op(std::string name, R (C::*fn)()) {
        info_.ops.push_back(
            {std::move(name), ArgKind::None, [fn](Component& c, const Arg&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    template <class R, class C, class P>
    ClassBuilder& op(std::string name, R (C::*fn)(P)) {
        info_.ops.push_back({std::move(name), detail::argKindOf<P>(),
                             [fn](Component& c, const Arg& a) { (static_cast<T&>(c).*fn)(detail::argAs<P>(a)); }});
        return *this;
    }

    template <class V, class C>
    ClassBuilder& field(std::string name, V C::*member) {
        FieldInfo f;
        f.name = std::move(name);
        if constexpr (detail::IsVector<V>::value) {
            using E = typename detail::IsVector<V>::Element;
            f.isArray = true;
            f.size = [member](const Component& c) { return (static_cast<const T&>(c).*member).size(); };
            f.text = [member](const Component& c, size_t i) {
                auto& v = static_cast<const T&>(c).*member;
                return i < v.size() ? detail::valueText<E>(v[i]) : std::string("?");
            };
            if constexpr (detail::IsHandle<E>::value) {
                f.kind = FieldKind::ObjectRefArray;
                f.refer = [member](Component& c, RefTarget t) {
                    auto& v = static_cast<T&>(c).*member;
                    return detail::referTo<typename detail::IsHandle<E>::Target>(
                        [&]() -> E& { return v.emplace_back(); }, t);
                };
                f.object = [member](const Component& c, size_t i) -> GameObject* {
                    auto& v = static_cast<const T&>(c).*member;
                    if (i >= v.size() || !v[i]) return nullptr;
                    return detail::objectOf(v[i].get());
                };
            } else if constexpr (std::is_arithmetic_v<E>) {
                f.kind = FieldKind::NumberArray;
            }
        } else {
            f.size = [](const Component&) { return size_t(1); };
            f.text = [member](const Component& c, size_t) {
                return detail::valueText<V>(static_cast<const T&>(c).*member);
            };
            if constexpr (detail::IsHandle<V>::value) {
                f.kind = FieldKind::ObjectRef;
                f.refer = [member](Component& c, RefTarget t) {
                    return detail::referTo<typename detail::IsHandle<V>::Target>(
                        [&]() -> V& { return static_cast<T&>(c).*member; }, t);
                };
                f.object = [member](const Component& c, size_t) -> GameObject* {
                    auto& h = static_cast<const T&>(c).*member;
                    return h ? detail::objectOf(h.get()) : nullptr;
                };
            } else if constexpr (std::is_same_v<V, bool>) {
                f.kind = FieldKind::Bool;
                f.set = [member](Component& c, std::string_view t) {
                    return detail::parseBool(t, static_cast<T&>(c).*member);
                };
            } else if constexpr (std::is_same_v<V, int>) {
                f.kind = FieldKind::Int;
                f.set = [member](Component& c, std::string_view t) {
                    return detail::parseInt(t, static_cast<T&>(c).*member);
                };
            } else if constexpr (std::is_same_v<V, float>) {
                f.kind = FieldKind::Float;
                f.set = [member](Component& c, std::string_view t) {
                    return detail::parseFloat(t, static_cast<T&>(c).*member);
                };
            } else if constexpr (std::is_same_v<V, BindingList>) {
                f.kind = FieldKind::Bindings;
                f.bindings = [member](const Component& c) -> const BindingList* {
                    return &(static_cast<const T&>(c).*member);
                };
            } else if constexpr (std::is_same_v<V, std::string>) {
                f.kind = FieldKind::Text;
                f.set = [member](Component& c, std::string_view t) {
                    static_cast<T&>(c).*member = std::string(t);
                    return true;
                };
            }
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // Marks the field declared last as one the scene may leave empty.
    ClassBuilder& optional() {
        if (!info_.fields.empty()) info_.fields.back().optional = true;
        return *this;
    }

    // A rule for the number, boolean or text field declared last: a value the component could
    // not work with (an index past its list, a flag whose step has not come) is never written
    // into it from outside the class. `allows` is a const member of the class taking the value;
    // `what` says, for a script that is refused, what the field takes.
    //     SL_FIELD(int, shown, accepts(&Shop::isBusIndex, "the index of one of the buses")) = 0;
    template <class C, class V>
    ClassBuilder& accepts(bool (C::*allows)(V) const, std::string what) {
        using D = std::remove_cvref_t<V>;
        FieldInfo& f = info_.fields.back();
        static_assert(std::is_same_v<D, int> || std::is_same_v<D, float> || std::is_same_v<D, bool> ||
                          std::is_same_v<D, std::string>,
                      "a rule takes the value of a number, boolean or text field");
        f.rule = f.rule.empty() ? std::move(what) : f.rule + "; " + what;
        f.set = [write = std::move(f.set), allows](Component& c, std::string_view t) {
            const std::optional<Arg> v = parseArg(detail::argKindOf<D>(), t);
            if (!v || !(static_cast<const T&>(c).*allows)(std::get<D>(*v))) return false;
            return write(c, t);
        };
        return *this;
    }

    // A check of the scene contract the class relies on, run by the scene validator. Breaches
    // are worded to follow the object's path ("has no child \"campos\"").
    ClassBuilder& check(std::function<void(const T&, std::vector<std::string>&)> fn) {
        info_.checks.push_back([fn = std::move(fn)](const Component& c, std::vector<std::string>& out) {
            fn(static_cast<const T&>(c), out);
        });
        return *this;
    }

private:
    ClassInfo& info_;
};

class StaticsBuilder {
public:
    explicit StaticsBuilder(std::string cls) : cls_(std::move(cls)) {}
    template <class V>
    StaticsBuilder& staticField(std::string name, V* var) {
        StaticFieldInfo s;
        s.className = cls_;
        s.name = std::move(name);
        s.text = [var] { return detail::valueText<V>(*var); };
        if constexpr (std::is_same_v<V, bool>)
            s.set = [var](std::string_view t) { return detail::parseBool(t, *var); };
        else if constexpr (std::is_same_v<V, int>)
            s.set = [var](std::string_view t) { return detail::parseInt(t, *var); };
        else if constexpr (std::is_same_v<V, float>)
            s.set = [var](std::string_view t) { return detail::parseFloat(t, *var); };
        Reflection::addStatic(std::move(s));
        return *this;
    }

private:
    std::string cls_;
};

namespace detail {
template <class T, int... I>
void addDeclaredFields(ClassBuilder<T>& b, std::integer_sequence<int, I...>) {
    (FieldTable::add<T, I>(b), ...);
}
}  // namespace detail

// The fields the class declares with SL_FIELD come first, in declaration order; then whatever
// the registration body adds (operations, checks).
template <class T>
bool registerClass(const char* name, void (*fill)(ClassBuilder<T>&)) {
    ClassBuilder<T> b(Reflection::declare(typeid(T), name));
    constexpr int declared = detail::FieldTable::count<T>();
    static_assert(declared < detail::kMaxFields, "too many registered fields: raise kMaxFields");
    detail::addDeclaredFields(b, std::make_integer_sequence<int, declared>{});
    fill(b);
    return true;
}

}  // namespace sl

#define SL_REGISTER_CLASS(T)                                                                           \
    static void slRegister_##T(::sl::ClassBuilder<T>& c);                                              \
    [[maybe_unused]] static const bool slRegistered_##T = ::sl::registerClass<T>(#T, &slRegister_##T); \
    static void slRegister_##T([[maybe_unused]] ::sl::ClassBuilder<T>& c)

#define SL_REGISTER_STATICS(T)                                        \
    static void slRegisterStatics_##T(::sl::StaticsBuilder& c);       \
    [[maybe_unused]] static const bool slRegisteredStatics_##T = [] { \
        ::sl::StaticsBuilder b(#T);                                   \
        slRegisterStatics_##T(b);                                     \
        return true;                                                  \
    }();                                                              \
    static void slRegisterStatics_##T([[maybe_unused]] ::sl::StaticsBuilder& c)
