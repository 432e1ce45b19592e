#include "platform/core/Binding.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace sl {

ArgKind Binding::argKind() const {
    if (passSender) return ArgKind::Object;
    switch (arg.index()) {
        case 1: return ArgKind::Int;
        case 2: return ArgKind::Float;
        case 3: return ArgKind::Bool;
        case 4: return ArgKind::Text;
        case 5: return ArgKind::Object;
        default: return ArgKind::None;
    }
}

const OperationInfo* Binding::resolve() const {
    Component* c = target.get();
    if (!c || !c->classInfo()) return nullptr;
    return c->classInfo()->op(operation, argKind());
}

bool Binding::invoke(GameObject* sender) const {
    const OperationInfo* op = resolve();
    Component* c = target.get();
    if (!op || !c) {
        if (c) c->world().log().warn("binding to unknown operation " + std::string(c->className()) + "." + operation);
        return false;
    }
    op->call(*c, passSender ? Arg(sender) : arg);
    return true;
}

void BindingList::invoke(GameObject* sender) const {
    // A handler may rebuild the list (or the scene); call from a copy.
    auto copy = list_;
    for (auto& b : copy) b.invoke(sender);
}

}  // namespace sl
