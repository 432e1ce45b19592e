// Any bytes as the map file: the loader either returns a layout or throws MapError, quickly and
// without a huge allocation; a layout it returns is one the city builder can use.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "content/MapLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        sl::MapLayout m = sl::MapLayout::parse(text, "fuzz.json");
        for (const auto& n : m.nodes)
            if (!std::isfinite(n.position.x) || !std::isfinite(n.position.z)) std::abort();
        if (!std::isfinite(m.totalRoadLength())) std::abort();
        if (m.stops.size() >= 2) (void)m.route(m.busStart.from, m.busStart.to, m.stops[0].place.from);
        for (const auto& s : m.stops) (void)m.lanePoint(s.place);
    } catch (const sl::MapError&) {}
    return 0;
}
