/*
 * Splits a written operation name into class, operation and argument, joins it again, and tests it
 * against bindings. A binding's typed argument is turned into text first, so arguments are
 * compared by spelling: "0.50" does not match a bound 0.5, which is written "0.5".
 */
#include "platform/core/OperationRef.h"

#include "platform/core/Binding.h"
#include "platform/core/Component.h"

namespace sl {

std::string argumentText(const Arg& arg) {
    if (const int* i = std::get_if<int>(&arg)) return std::to_string(*i);
    if (const float* f = std::get_if<float>(&arg)) return formatNumber(*f);
    if (const bool* b = std::get_if<bool>(&arg)) return *b ? "True" : "False";
    if (const std::string* s = std::get_if<std::string>(&arg)) return *s;
    return "";
}

std::optional<OperationRef> OperationRef::parse(std::string_view text) {
    OperationRef r;
    // The argument comes off before the dot is looked for, or the dot in "Op(0.5)" would be taken
    // for the end of a class name. "Op()" yields an empty argument, which is not the same as none:
    // it matches only bindings whose argument text is "".
    if (const size_t open = text.find('('); open != std::string_view::npos) {
        if (text.back() != ')') return std::nullopt;
        r.argument = std::string(text.substr(open + 1, text.size() - open - 2));
        text = text.substr(0, open);
    }
    if (const size_t dot = text.find('.'); dot != std::string_view::npos) {
        r.className = std::string(text.substr(0, dot));
        text = text.substr(dot + 1);
        if (r.className.empty()) return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    r.operation = std::string(text);
    return r;
}

std::string OperationRef::text() const {
    std::string out = className.empty() ? operation : className + "." + operation;
    if (argument) out += "(" + *argument + ")";
    return out;
}

bool OperationRef::matches(std::string_view cls, std::string_view op, std::string_view argText) const {
    return op == operation && (className.empty() || cls == className) && (!argument || argText == *argument);
}

bool OperationRef::matches(const Binding& b) const {
    // A binding whose target is gone matches nothing, not even a name without a class.
    const Component* c = b.target.get();
    return c && matches(c->className(), b.operation, argumentText(b.arg));
}

}  // namespace sl
