#include "platform/ui/PointerEvents.h"

#include "platform/core/Reflection.h"

namespace sl {

SL_REGISTER_CLASS(PointerEvents) {
    c.check([](const PointerEvents& p, std::vector<std::string>& out) {
        for (const PointerEntry& e : p.entries)
            for (const Binding& b : e.bindings.bindings())
                if (!b.resolve())
                    out.push_back("PointerEvents entry calls " + b.operation + ", which is not a registered operation");
    });
}

PointerEvents::~PointerEvents() = default;

PointerEntry& PointerEvents::add(PointerEventType type, std::function<void(const PointerData&)> fn) {
    entries.push_back({type, {}, std::move(fn)});
    return entries.back();
}

bool PointerEvents::handles(PointerEventType type) const {
    for (const auto& e : entries)
        if (e.type == type) return true;
    return false;
}

void PointerEvents::dispatch(PointerEventType type, const PointerData& data) {
    // Handlers may append or clear entries (the vector moves) or destroy this element: copy each
    // entry's work before running it, and stop once the element is going.
    const size_t n = entries.size();
    for (size_t i = 0; i < n && i < entries.size() && !destroyed(); ++i) {
        if (entries[i].type != type) continue;
        BindingList bindings = entries[i].bindings;
        auto callback = entries[i].callback;
        bindings.invoke(&gameObject());
        if (callback && !destroyed()) callback(data);
    }
}

}  // namespace sl
