#pragma once
// Pointer handlers on an interface element: a list of entries, each for pointer down, drag or
// up, each calling its bindings (with the element's object as sender) and its callback. Entries
// may be appended at any time, also from inside a handler; an entry appended during a delivery
// gets the next event.

#include <functional>
#include <vector>

#include "platform/core/Binding.h"
#include "platform/core/Component.h"
#include "platform/ui/PointerData.h"

namespace sl {

enum class PointerEventType { Down, Drag, Up };

struct PointerEntry {
    PointerEventType type = PointerEventType::Down;
    BindingList bindings;
    std::function<void(const PointerData&)> callback;
};

class PointerEvents : public Component {
public:
    ~PointerEvents() override;

    std::vector<PointerEntry> entries;

    PointerEntry& add(PointerEventType type, std::function<void(const PointerData&)> fn = {});
    bool handles(PointerEventType type) const;
    void dispatch(PointerEventType type, const PointerData& data);
};

}  // namespace sl
