#pragma once
// The game's keyboard and gamepad maps, handed to the runtime with the services; and its check that every operation it
// names is one a registered class really has (a renamed operation would otherwise leave its key
// silently dead).

#include <string>
#include <vector>

#include "platform/device/KeyboardMap.h"

namespace sl::content {

KeyboardMap keyboardMap();
// Which gamepad control stands for which key, and what tilts a device that has nothing to tilt.
PadMap padMap();
// One line per operation the map names that no registered class has; empty when all resolve.
std::vector<std::string> keyboardMapProblems(const KeyboardMap& map);

}  // namespace sl::content
