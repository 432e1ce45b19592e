/*
 * Looks a field up by name in the component's class registration and hands the target or text to
 * the hook registered there, turning each refusal into a FieldError that names the class and the
 * field.
 */
#include "support/FieldWiring.h"

#include <string>

#include "platform/core/Component.h"

namespace sl::test {

namespace {

// A null class info and an unknown field name both end in the throw, so once this returns the
// callers can use c.classInfo() without a null check.
const FieldInfo& registered(const Component& c, std::string_view field) {
    const ClassInfo* info = c.classInfo();
    const FieldInfo* f = info ? info->field(field) : nullptr;
    if (!f)
        throw FieldError((info ? info->name : std::string("an unregistered class")) + " registers no field \"" +
                         std::string(field) + "\"");
    return *f;
}

}  // namespace

void wire(Component& c, std::string_view field, RefTarget target) {
    const FieldInfo& f = registered(c, field);
    if (!f.refer) throw FieldError(c.classInfo()->name + "." + std::string(field) + " is not a reference field");
    if (!f.refer(c, target))
        throw FieldError(c.classInfo()->name + "." + std::string(field) + " cannot refer to that target");
}

void setField(Component& c, std::string_view field, std::string_view text) {
    const FieldInfo& f = registered(c, field);
    if (!f.set || !f.set(c, text))
        throw FieldError(c.classInfo()->name + "." + std::string(field) + " does not take \"" + std::string(text) +
                         "\"");
}

}  // namespace sl::test
