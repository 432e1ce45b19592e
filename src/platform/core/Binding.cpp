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
    Arg a = passSender ? Arg(sender) : arg;
    if (c->awaitingStart() && c->world().dispatchingInput()) {
        // Called before the component's first frame (a pedal held while the level loads): the
        // call waits for it, so the operation always sees a component that is set up.
        Handle<Component> target = this->target;
        ObjRef senderRef(std::holds_alternative<GameObject*>(a) ? std::get<GameObject*>(a) : nullptr);
        const bool objectArg = std::holds_alternative<GameObject*>(a);
        c->world().afterStart(c, [op, target, a, senderRef, objectArg] {
            Component* t = target.get();
            if (!t) return;
            op->call(*t, objectArg ? Arg(senderRef.get()) : a);
        });
        return true;
    }
    op->call(*c, a);
    return true;
}

void BindingList::invoke(GameObject* sender) const {
    // A handler may rebuild the list (or the scene); call from a copy.
    auto copy = list_;
    for (auto& b : copy) b.invoke(sender);
}

}  // namespace sl
