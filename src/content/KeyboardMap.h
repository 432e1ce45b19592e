#pragma once
// The game's keyboard map, handed to the desktop runtime; and its check that every operation it
// names is one a registered class really has (a renamed operation would otherwise leave its key
// silently dead).

#include <string>
#include <vector>

#include "platform/device/KeyboardMap.h"

namespace sl::content {

KeyboardMap keyboardMap();
// One line per operation the map names that no registered class has; empty when all resolve.
std::vector<std::string> keyboardMapProblems(const KeyboardMap& map);

}  // namespace sl::content
