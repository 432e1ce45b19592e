/*
 * Keeps the process-wide tables of declared classes and static fields, and converts between text
 * and the typed values an operation can take. declare() creates a class's entry or returns the one
 * already there, by a reference the caller can fill in; the lookups then search by name or type
 * and give null when nothing fits. The parsers report bad text through their result and leave the
 * output as it was.
 */
#include "platform/core/Reflection.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace sl {

namespace {
// `byName` owns the entries; `classes`, in order of declaration, and `byType` point at the same
// ones. Each entry is allocated on its own, so its address stays good as the tables grow.
// `statics` holds its entries by value, so a pointer from findStatic() lasts only until the next
// addStatic().
struct Registry {
    std::vector<ClassInfo*> classes;
    std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> byName;
    std::map<std::type_index, ClassInfo*> byType;
    std::vector<StaticFieldInfo> statics;
};
// Built on first use, so classes can be declared from static initializers in whatever order those
// run.
Registry& registry() {
    static Registry r;
    return r;
}
}  // namespace

std::string formatNumber(double v) {
    // Whole numbers print without a point or exponent: 3.0 gives "3". The size test has to come
    // first, since converting a double beyond the range of int64_t is undefined.
    if (std::abs(v) < 1e15 && v == double(int64_t(v))) return std::to_string(int64_t(v));
    char buf[64];
    // Takes the fewest digits that read back as the same float. 0.1f widened to double is
    // 0.100000001490116..., yet one digit already gives "0.1" and the loop stops there. Digits
    // finer than a float can hold are lost.
    for (int prec = 1; prec <= 17; ++prec) {
        std::snprintf(buf, sizeof buf, "%.*g", prec, v);
        if (float(std::strtod(buf, nullptr)) == float(v)) break;
    }
    return buf;
}

const char* argKindName(ArgKind k) {
    switch (k) {
        case ArgKind::None: return "nothing";
        case ArgKind::Int: return "an integer";
        case ArgKind::Float: return "a number";
        case ArgKind::Bool: return "a boolean";
        case ArgKind::Text: return "a text";
        case ArgKind::Object: return "an object";
    }
    return "?";
}

namespace detail {
GameObject* objectOf(GameObject* o) { return o; }
GameObject* objectOf(Component* c) { return c ? &c->gameObject() : nullptr; }
std::string objectText(GameObject* o) { return o ? o->name() : std::string("null"); }
void assignObject(ObjRef& ref, GameObject* o) { ref = o; }
// `o` must not be null. Components already destroyed but still in the list are passed over.
Component* findComponent(GameObject* o, bool (*fits)(Component*)) {
    for (const auto& c : o->components())
        if (!c->destroyed() && fits(c.get())) return c.get();
    return nullptr;
}

bool parseBool(std::string_view t, bool& out) {
    if (t == "True" || t == "true" || t == "1") return out = true, true;
    if (t == "False" || t == "false" || t == "0") return out = false, true;
    return false;
}
bool parseInt(std::string_view t, int& out) {
    int v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // from_chars stops at the first character it cannot use, so the end check is what turns down
    // "12a". A number too large for int comes back as an error, and a leading blank or "+" is
    // refused.
    if (ec != std::errc() || p != t.data() + t.size() || t.empty()) return false;
    out = v;
    return true;
}
bool parseFloat(std::string_view t, float& out) {
    if (t.empty()) return false;
    // strtof needs a terminated string, which a view does not promise. It also skips leading
    // blanks, so " 1.5" is accepted here though parseInt would refuse " 1".
    std::string s(t);
    char* end = nullptr;
    float v = std::strtof(s.c_str(), &end);
    // Nothing the game keeps is meant to be infinite or not a number, nor does a value past
    // the float range read as one.
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}
}  // namespace detail

std::optional<Arg> parseArg(ArgKind kind, std::string_view text) {
    switch (kind) {
        // Success without a value is an optional holding a default Arg; an empty optional means
        // the text did not fit the kind.
        case ArgKind::None: return text.empty() ? std::optional<Arg>(Arg{}) : std::nullopt;
        case ArgKind::Int: {
            int v;
            return detail::parseInt(text, v) ? std::optional<Arg>(v) : std::nullopt;
        }
        case ArgKind::Float: {
            float v;
            return detail::parseFloat(text, v) ? std::optional<Arg>(v) : std::nullopt;
        }
        case ArgKind::Bool: {
            bool v;
            return detail::parseBool(text, v) ? std::optional<Arg>(v) : std::nullopt;
        }
        case ArgKind::Text: return Arg(std::string(text));
        // Text cannot name an object here, so this kind fails for every input.
        case ArgKind::Object: return std::nullopt;
    }
    return std::nullopt;
}

const OperationInfo* ClassInfo::op(std::string_view n) const {
    for (auto& o : ops)
        if (o.name == n) return &o;
    return nullptr;
}
// Tells apart operations that share a name but take different kinds of argument; the lookup by
// name alone returns the first in the list.
const OperationInfo* ClassInfo::op(std::string_view n, ArgKind param) const {
    for (auto& o : ops)
        if (o.name == n && o.param == param) return &o;
    return nullptr;
}
const FieldInfo* ClassInfo::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

ClassInfo& Reflection::declare(std::type_index type, std::string name) {
    Registry& r = registry();
    auto it = r.byName.find(name);
    // A name declared before keeps its first entry, and the `type` passed this time is not
    // recorded.
    if (it != r.byName.end()) return *it->second;
    auto info = std::make_unique<ClassInfo>();
    info->name = name;
    info->type = type;
    // Taken before the move below empties `info`; the other two tables need the plain pointer.
    ClassInfo* raw = info.get();
    r.byName.emplace(std::move(name), std::move(info));
    r.byType[type] = raw;
    r.classes.push_back(raw);
    return *raw;
}
const ClassInfo* Reflection::find(std::string_view name) {
    auto it = registry().byName.find(name);
    return it == registry().byName.end() ? nullptr : it->second.get();
}
const ClassInfo* Reflection::find(std::type_index type) {
    auto it = registry().byType.find(type);
    return it == registry().byType.end() ? nullptr : it->second;
}
const std::vector<ClassInfo*>& Reflection::all() { return registry().classes; }
void Reflection::addStatic(StaticFieldInfo info) { registry().statics.push_back(std::move(info)); }
const StaticFieldInfo* Reflection::findStatic(std::string_view cls, std::string_view name) {
    for (auto& s : registry().statics)
        if (s.className == cls && s.name == name) return &s;
    return nullptr;
}

}  // namespace sl
