/*
 * Holds a label's words and look as plain data, written directly with no setter or notification.
 */
#pragma once
// A label on an interface rectangle.

#include <string>

#include "platform/core/Component.h"
#include "platform/ui/Color.h"

namespace sl {

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class Text : public Component {
public:
    Text() = default;
    // Explicit, so a string is not turned into a label component by accident.
    explicit Text(std::string t) : text(std::move(t)) {}
    ~Text() override;

    SL_FIELD(std::string, text);
    // Opaque black, where a plain Color would start white.
    Color color{0, 0, 0, 1};
    SL_FIELD(int, fontSize) = 24;  // reference pixels
    TextAlignment alignment = TextAlignment::MiddleCenter;
};

}  // namespace sl
