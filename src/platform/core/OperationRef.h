#pragma once
// "Class.Operation(ARG)": how a binding is named from outside the scene — by scripts
// (`@Class.Operation(ARG)`), by the keyboard map, by the autoplay and the browser's test hooks.
// It is read and written here only, and a bound argument is written as text here only, so a name
// that one of them accepts is a name that matches the same bindings for all of them.

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Reflection.h"

namespace sl {

struct Binding;

// The text a bound argument is named by: "3", "0.5", "True" / "False", the text itself; "" for
// none (and for an object, which has no text).
std::string argumentText(const Arg& arg);

struct OperationRef {
    std::string className;  // "" when only the operation is named
    std::string operation;
    std::optional<std::string> argument;  // the argument's text; nullopt when none is named

    // "Operation", "Class.Operation", either with "(ARG)"; nullopt for anything else (an empty
    // name, a "(" without the closing ")" at the end).
    static std::optional<OperationRef> parse(std::string_view text);
    std::string text() const;

    // Whether a binding to `cls`.`op` with the argument written `argText` is the one named. A
    // name without an argument matches every argument; one without a class, every class.
    bool matches(std::string_view cls, std::string_view op, std::string_view argText) const;
    bool matches(const Binding& b) const;
};

}  // namespace sl
