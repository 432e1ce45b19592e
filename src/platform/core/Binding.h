#pragma once
// A binding names an operation of a component and the argument to pass, as set where the scene
// is built: which button calls what, which waypoint raises what.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Reflection.h"

namespace sl {

struct Binding {
    Handle<Component> target;
    std::string operation;
    Arg arg;
    bool passSender = false;  // the operation takes the object that raised it (the pressed button)

    // The registered operation this binding calls, or null when the class has none by that name
    // and argument kind.
    const OperationInfo* resolve() const;
    ArgKind argKind() const;
    // Calls the operation; false when the target is gone or the operation is not registered.
    bool invoke(GameObject* sender) const;
};

class BindingList {
public:
    void add(Component* target, std::string op) { list_.push_back({target, std::move(op), {}, false}); }
    void add(Component* target, std::string op, Arg arg) {
        list_.push_back({target, std::move(op), std::move(arg), false});
    }
    void addSender(Component* target, std::string op) { list_.push_back({target, std::move(op), {}, true}); }
    void invoke(GameObject* sender) const;
    const std::vector<Binding>& bindings() const { return list_; }
    bool empty() const { return list_.empty(); }
    void clear() { list_.clear(); }

private:
    std::vector<Binding> list_;
};

}  // namespace sl
