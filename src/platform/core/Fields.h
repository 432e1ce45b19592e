#pragma once
// Registered fields, declared once. A component's field is written in its class as
//
//     SL_FIELD(Handle<Text>, cashtext);
//     SL_FIELD(float, speed) = 3;
//     SL_FIELD(ObjRef, target, optional());   // builder rules for the field follow its name
//
// which declares the member exactly as `Handle<Text> cashtext;` would, and also records it, in
// declaration order, in a per-class table that the class's registration (SL_REGISTER_CLASS) reads
// before anything else. So a field cannot be declared for scripts and the scene validator without
// being registered, nor registered under a name other than its own. Members written the ordinary
// way are the component's private working state: scripts and the validator do not see them.
//
// A class derived from a class with registered fields carries them too; when it declares fields of
// its own it says so with `SL_INHERIT_FIELDS(Base);` (the compiler asks for it otherwise).
// The field's type must not contain a bare comma (name a `using` for such a type).

#include <type_traits>

namespace sl::detail {

inline constexpr int kMaxFields = 96;

// Overload resolution picks the most derived rank it can: the highest field number declared so far.
template <int N>
struct FieldRank : FieldRank<N - 1> {};
template <>
struct FieldRank<0> {};

template <int N>
using FieldNo = std::integral_constant<int, N>;

// The one door the registration goes through to a class's field table, which may be private.
struct FieldTable {
    template <class T>
    static constexpr int count() {
        return decltype(T::slFieldCount(FieldRank<kMaxFields>{}))::value;
    }
    template <class T, int I, class Builder>
    static void add(Builder& b) {
        T::template slField<T>(FieldNo<I>{}, b);
    }
};

}  // namespace sl::detail

// The counter's start; every component class carries it through sl::Component.
#define SL_FIELD_TABLE_ROOT                 \
    friend struct ::sl::detail::FieldTable; \
    static ::sl::detail::FieldNo<0> slFieldCount(::sl::detail::FieldRank<0>)

#define SL_FIELD(Type, name, ...)                                                                                   \
    friend struct ::sl::detail::FieldTable;                                                                         \
    static constexpr int slFieldNo_##name =                                                                         \
        decltype(slFieldCount(::sl::detail::FieldRank<::sl::detail::kMaxFields>{}))::value;                         \
    static ::sl::detail::FieldNo<slFieldNo_##name + 1> slFieldCount(::sl::detail::FieldRank<slFieldNo_##name + 1>); \
    template <class SlClass, class SlBuilder>                                                                       \
    static void slField(::sl::detail::FieldNo<slFieldNo_##name>, SlBuilder& slBuilder) {                            \
        slBuilder.field(#name, &SlClass::name) __VA_OPT__(.__VA_ARGS__);                                            \
    }                                                                                                               \
    Type name

#define SL_INHERIT_FIELDS(Base) using Base::slField
