/*
 * Walks two object trees in step, pairing components and children by index, and passes each scalar
 * field across as text, from one component's getter to its counterpart's setter.
 */
#include "platform/movers/TemplateCopy.h"

#include <typeinfo>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

namespace sl {

namespace {

void copyFields(const Component& from, Component& to) {
    const ClassInfo* info = from.classInfo();
    if (!info) return;
    for (const FieldInfo& f : info->fields) {
        const bool scalar = f.kind == FieldKind::Int || f.kind == FieldKind::Float || f.kind == FieldKind::Bool ||
                            f.kind == FieldKind::Text;
        // Array fields and fields without a setter keep the value the copy was built with.
        if (scalar && !f.isArray && f.set) f.set(to, f.text(from, 0));
    }
}

void copyObject(const GameObject& from, GameObject& to, bool root) {
    // The root keeps its own active flag, whatever the template's is.
    if (!root) to.setActive(from.activeSelf());
    const auto& fc = from.components();
    const auto& tc = to.components();
    for (size_t i = 0; i < fc.size() && i < tc.size(); ++i) {
        const Component& a = *fc[i];
        Component& b = *tc[i];
        // After a mismatch the indexes no longer pair like with like, so the remaining components
        // are left alone; children are still visited.
        if (typeid(a) != typeid(b)) break;
        copyFields(a, b);
        b.setEnabled(a.enabled());
    }
    for (size_t i = 0; i < from.childCount() && i < to.childCount(); ++i)
        copyObject(*from.child(i), *to.child(i), false);
}

}  // namespace

void copyTemplateState(const GameObject& from, GameObject& to) { copyObject(from, to, true); }

}  // namespace sl
