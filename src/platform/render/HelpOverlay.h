#pragma once
// The F1 panel listing the keyboard: the game's own keys and the shortcuts for the controls on
// screen now.

#include <string>
#include <utility>
#include <vector>

#include "platform/render/UiPainter.h"

namespace sl {

class World;

class HelpOverlay {
public:
    static void draw(const World& world, const std::vector<std::pair<std::string, std::string>>& lines,
                     UiPainter& painter);
};

}  // namespace sl
